#pragma once
// Reading UTF-8 text byte by byte, for the report's look-alike warnings and its
// JSON strings. Pure logic.
#include <cstddef>
#include <optional>
#include <string_view>

namespace orv::treetool {

struct Utf8Sequence {
    char32_t code = 0;
    std::size_t length = 0;  // in bytes
};

// The well-formed UTF-8 sequence of two to four bytes starting at text[i], or
// nothing (an ASCII byte, a stray continuation byte, a cut, overlong or
// surrogate sequence, a code point past U+10FFFF).
std::optional<Utf8Sequence> decodeUtf8(std::string_view text, std::size_t i);

}  // namespace orv::treetool
