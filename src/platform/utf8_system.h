#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Inside the programs every file name is UTF-8. On Windows a std::string given
// to std::filesystem::path, fopen or an fstream is read in the ANSI code page
// instead, which cannot hold every name: names go through these.

// The path a UTF-8 name denotes (elsewhere than Windows, its bytes as they are).
std::filesystem::path pathFromUtf8(std::string_view utf8);
// A path's name in UTF-8, with this system's separators.
std::string utf8FromPath(const std::filesystem::path& path);

// std::fopen with a UTF-8 name.
std::FILE* openFile(const std::string& utf8, const char* mode);

// The program's arguments in UTF-8, the program's name first, for code that
// runs before main() and has no argv; empty where the system does not say.
std::vector<std::string> programArguments();

// The program's arguments in UTF-8. On Windows they are taken as UTF-16 from
// the system, since main's argv holds them in the ANSI code page, which loses
// the letters outside it; elsewhere they are argv as it is.
class Utf8Arguments {
public:
    Utf8Arguments(int argc, char** argv);
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;

    int argc() const { return static_cast<int>(strings_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;  // into strings_, ended by a null pointer
};

// While it lives, a Windows console shows the UTF-8 the program prints (its
// output code page is UTF-8), and gets its own code page back when it goes.
// Pipes and files receive the UTF-8 bytes in any case. Elsewhere it does nothing.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    [[maybe_unused]] unsigned savedCodePage_ = 0;  // 0: unchanged; Windows only
};

}  // namespace orv
