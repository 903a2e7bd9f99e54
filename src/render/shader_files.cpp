/*
 * Reads shader files into strings in two ways that differ in how they fail. readFileContents reads
 * binary chunks and throws when the open or a read fails. loadShaderSource normalises line ends
 * and returns empty text on a failed open, which its result alone does not distinguish from an
 * empty file.
 */
#include "render/shader_files.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <system_error>

#include "platform/text_file.h"
#include "platform/utf8_system.h"

namespace orv {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

[[noreturn]] void throwForPath(const char* path) {
    // Code 0 would read as success, so EIO stands in when errno was not set.
    const int code = errno != 0 ? errno : EIO;
    throw std::system_error(code, std::generic_category(), path);
}

}  // namespace

std::string readFileContents(const char* path) {
    // Cleared so that a value left by an earlier call is not reported as this file's error.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(openFile(path, "rb"));
    if (!file) throwForPath(path);

    // Read in chunks rather than trusting a size from seeking: a directory opens
    // fine on some systems and reports an absurd end position.
    std::string contents;
    char chunk[16384];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        contents.append(chunk, got);
        // A short read means the end or an error, and ferror below tells which. A file of 40000
        // bytes comes as 16384, 16384 and 7232.
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) throwForPath(path);
    return std::string(withoutByteOrderMark(contents));
}

std::string loadShaderSource(const char* path) {
    std::ifstream in;
    if (!openTextFile(in, path)) {
        std::cerr << "Failed to open shader file: " << path << '\n';
        return {};
    }
    std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Only a CR directly before LF is dropped: "a\r\r\nb" becomes "a\r\nb", and a lone CR
        // stays.
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        text += raw[i];
    }
    return text;
}

}  // namespace orv
