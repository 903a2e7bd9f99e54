#pragma once
// The checks of a tree file line by line: characters that look like symbols but
// are not, settings the readers do not know or cannot convert, brackets, and
// the rule reader's own account of each rule it accepted or rejected, worded
// for the author. Pure logic; the file's text and the reading come in.
#include <cstddef>
#include <map>
#include <string>

#include "trees/tree_config_text.h"
#include "warnings.h"

namespace orv::treetool {

struct FileFindings {
    // The line that names each symbol's rule: a plain file's last, a stochastic file's first.
    std::map<unsigned char, std::size_t> ruleLines;
};

// text is the file as the readers read it, reading what the rule reader did with it.
FileFindings checkFileLines(const std::string& text, const TreeReading& reading, WarningList& warnings);

}  // namespace orv::treetool
