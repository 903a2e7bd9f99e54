#pragma once
// Text as a JSON string, for check --json. Pure logic.
#include <iosfwd>
#include <string_view>

namespace orv::treetool {

// Writes text as a quoted JSON string. Well-formed UTF-8 passes through as it
// is (a Cyrillic folder stays readable); each byte that is not part of such a
// sequence becomes U+FFFD, so the output is valid JSON whatever the file held.
void writeJsonString(std::ostream& out, std::string_view text);

}  // namespace orv::treetool
