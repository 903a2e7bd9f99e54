#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

// A file with the given bytes that is removed when the object goes.
class TempFile {
public:
    explicit TempFile(std::string_view contents) {
        // Test programs run in parallel: a random name keeps their files apart.
        static std::mt19937_64 names{std::random_device{}()};
        path_ = (std::filesystem::temp_directory_path() / ("orvenna_tree_" + std::to_string(names()) + ".txt"))
                    .string();
        std::ofstream(path_, std::ios::binary) << contents;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
