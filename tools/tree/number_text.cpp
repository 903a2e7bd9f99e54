/*
 * Builds number text digit by digit or with to_chars in a local buffer.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>

namespace orv::treetool {

std::string withThousands(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when a multiple of three digits remains: in 1234567 at i = 1
        // (six left) and i = 4 (three left). Skipping i = 0 keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string fixedThree(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0.0f ? "-inf" : "inf";
    // The largest float has 39 digits before the point.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

std::string jsonNumber(float v) {
    if (!std::isfinite(v)) return "null";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

}  // namespace orv::treetool
