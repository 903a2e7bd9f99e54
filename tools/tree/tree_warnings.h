#pragma once
// What the author of a tree file probably did not mean: the checks of its
// lines, and what the derivation and the turtle's walk met (rules never used,
// symbols nothing acts on, unbalanced brackets, level limits that leave little,
// the demo's bounds). The live view shows these on every save, check writes
// them with its measurements. Pure logic.
#include <vector>

#include "bounds.h"
#include "grown_tree.h"
#include "warnings.h"

namespace orv::treetool {

// The warnings of a grown tree, given where its models reach in tree space;
// none for a file that could not be read.
std::vector<Warning> treeWarnings(const GrownTree& grown, const Bounds& treeSpace);

}  // namespace orv::treetool
