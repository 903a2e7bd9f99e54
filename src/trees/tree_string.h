#pragma once
#include <cstddef>
#include <iostream>
#include <string>

#include "trees/l_system.h"
#include "trees/module_string.h"

namespace orv {

// The derived L-system string, with its modules' parameters when the file's
// rules are parametric: empty until deriveTreeString() has run, then fixed for
// the rest of the run. The tree generator reads it.
extern ModuleString treeString;

// Start-up step: reads the rules from config.treeConfigPath and rewrites them into
// treeString.
void deriveTreeString();

// The same derivation from the file at path, reporting on out, returning the string.
ModuleString deriveTreeString(const std::string& path, std::ostream& out = std::cout,
                             std::size_t maxBytes = kMaxTreeStringBytes);

}  // namespace orv
