#pragma once
// How the tool's warnings name a symbol and quote a piece of the file. Pure logic.
#include <cstdint>
#include <string>
#include <string_view>

namespace orv::treetool {

// A symbol as the author would recognise it: "F", a blank, the byte 0xE2.
std::string describeSymbol(unsigned char c);

// Text in quotes, cut after some sixty characters.
std::string quoted(std::string_view text);

// "once", "3 times", "1,234 times".
std::string times(std::uint64_t n);

}  // namespace orv::treetool
