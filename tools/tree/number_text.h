#pragma once
// Numbers as the tool's reports write them. Pure logic; independent of the locale.
#include <cstdint>
#include <string>

namespace orv::treetool {

// 1234567 as "1,234,567", as the reports write counts.
std::string withThousands(std::uint64_t n);

// A coordinate for people: three decimals, every digit of the whole part
// ("12.500", "100000002004087734272.000"); "inf", "-inf" or "nan" when not finite.
std::string fixedThree(float v);

// A JSON number that reads back as the same float (shortest form, "1e+38"), or
// null for a value that is not finite: JSON has no spelling for those.
std::string jsonNumber(float v);

}  // namespace orv::treetool
