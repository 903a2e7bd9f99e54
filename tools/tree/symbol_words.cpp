/*
 * Turns symbols, text and counts into short wording for messages, keeping control and non-ASCII
 * bytes out of symbol names.
 */
#include "symbol_words.h"

#include <cstdio>

#include "number_text.h"

namespace orv::treetool {

std::string describeSymbol(unsigned char c) {
    if (c == ' ') return "a blank";
    if (c == '\t') return "a tab";
    if (c >= 0x21 && c < 0x7f) return std::string("\"") + static_cast<char>(c) + "\"";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c));
    return std::string("the byte ") + hex;
}

std::string quoted(std::string_view text) {
    // The limit counts bytes: 60 are shown whole, 61 become the first 60 and three dots.
    constexpr std::size_t kShown = 60;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) shown += "...";
    return "\"" + shown + "\"";
}

std::string times(std::uint64_t n) { return n == 1 ? "once" : withThousands(n) + " times"; }

}  // namespace orv::treetool
