/*
 * Decodes one multi-byte sequence by letting the lead byte set its length and least legal code,
 * then folding in the continuation bytes.
 */
#include "utf8_text.h"

namespace orv::treetool {

// i must be below text.size(), since text[i] is read before any bounds check.
std::optional<Utf8Sequence> decodeUtf8(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;  // below it the sequence is overlong
    // C0 and C1 could only begin overlong forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        code = b0 & 0x1Fu;
        least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        code = b0 & 0x0Fu;
        least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        code = b0 & 0x07u;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0u) != 0x80u) return std::nullopt;
        // E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
        code = (code << 6) | (b & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return Utf8Sequence{code, length};
}

}  // namespace orv::treetool
