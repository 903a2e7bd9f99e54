#pragma once
// The system opens its files relative to the working folder (the demo runs in its
// data folder). A test that builds from a folder holds one of these for as long
// as it reads: the folder before is back when the scope ends, however it ends.
#include <filesystem>
#include <system_error>

namespace orv::test {

class ScopedCurrentPath {
public:
    explicit ScopedCurrentPath(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentPath() {
        std::error_code ignored;  // a destructor does not throw; the folder before still exists
        std::filesystem::current_path(previous_, ignored);
    }
    ScopedCurrentPath(const ScopedCurrentPath&) = delete;
    ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace orv::test
