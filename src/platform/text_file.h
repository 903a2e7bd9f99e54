#pragma once
#include <fstream>
#include <string>
#include <string_view>

namespace orv {

// Opens a file for reading as text. False when it cannot be opened or cannot be
// read at all: some systems open a directory without complaint and fail only at
// the first read, which must count as "could not open" too.
// A UTF-8 byte-order mark at the start of the file (some Windows editors write
// one) is skipped: it is no part of the text.
bool openTextFile(std::ifstream& in, const std::string& path);

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// text without a UTF-8 byte-order mark at its start.
inline std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) text.remove_prefix(kUtf8ByteOrderMark.size());
    return text;
}

}  // namespace orv
