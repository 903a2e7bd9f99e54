#pragma once
// check's report for people and as JSON.
#include <iosfwd>

#include "tree_report.h"

namespace orv::treetool {

void writeReportText(std::ostream& out, const TreeReport& report);

// Valid JSON whatever the file held: a bound that is not a finite number is
// null, text is UTF-8 with each byte that is not part of a character replaced.
void writeReportJson(std::ostream& out, const TreeReport& report);

}  // namespace orv::treetool
