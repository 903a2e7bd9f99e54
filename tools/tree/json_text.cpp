/*
 * Escapes text for JSON in one pass, consulting the UTF-8 decoder only for bytes from 0x80 up.
 */
#include "json_text.h"

#include <cstdio>
#include <ostream>

#include "utf8_text.h"

namespace orv::treetool {

void writeJsonString(std::ostream& out, std::string_view text) {
    out << '"';
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out << '\\' << c;
        } else if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(u));
            out << hex;
        } else if (u < 0x80) {
            out << c;
        } else if (const auto sequence = decodeUtf8(text, i)) {
            out << text.substr(i, sequence->length);
            i += sequence->length;
            // Skips the ++i below, since i already stands after the whole sequence.
            continue;
        } else {
            out << "\\ufffd";
        }
        ++i;
    }
    out << '"';
}

}  // namespace orv::treetool
