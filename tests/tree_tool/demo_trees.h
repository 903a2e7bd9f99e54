#pragma once
// What several of the tree tool's tests grow and export: the demo's own
// models, read once, and a tree small enough to check by hand.
#include "support/source_paths.h"
#include "tree_report.h"

namespace orv::treetool {

inline const TreeModels& demoModels() {
    static const TreeModels models = readTreeModels(orv::test::dataDir());
    return models;
}

// Four branch segments and three leaves.
inline constexpr char kSmallTree[] =
    "startingSymbol=F[+FL][-F/L]FL\niterations=0\nleaf_spawn_level=0\ntrunk_max_spawn_level=-1\n";

}  // namespace orv::treetool
