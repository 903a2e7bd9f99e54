#pragma once
// The report of orvenna_tree check: what the demo's readers, derivation and
// turtle make of a tree configuration file, its measurements, and warnings for
// what its author probably did not mean. Pure logic; no GL.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bounds.h"
#include "grown_tree.h"
#include "seed_spread.h"
#include "tree_models.h"
#include "warnings.h"

namespace orv::treetool {

struct TreeReport {
    std::string path;
    bool readable = false;
    std::string startingString;
    std::uint64_t iterations = 0;                  // asked for
    std::vector<std::uint64_t> lengths;            // string length before step 1, then after each step
    bool stochastic = false;                       // the tree depends on the seed
    std::uint64_t seed = 0;
    SeedSpread spread;                             // when stochastic
    std::uint64_t segments = 0;
    std::uint64_t leaves = 0;
    std::uint64_t segmentsCutByLevel = 0;          // by trunk_max_spawn_level
    std::uint64_t leavesCutByLevel = 0;            // by leaf_spawn_level
    std::int32_t leafSpawnLevel = 0;
    std::int32_t trunkMaxSpawnLevel = 0;
    Bounds treeSpace;
    Bounds world;
    std::uint64_t branchBufferBytes = 0;
    std::uint64_t leafBufferBytes = 0;
    std::uint64_t deepestNesting = 0;
    std::vector<std::string> demoOutput;
    std::vector<Warning> warnings;
    // The file's own starting string and rules are grown; false when the demo
    // grows its built-in tree instead (no startingSymbol, a rejected rule line).
    bool ownRulesGrown = false;

    // 0 fine, 1 warnings, 2 unreadable.
    int exitStatus() const;
};

// The whole check of the file at path.
TreeReport checkTree(const std::string& path, const TreeModels& models,
                     std::size_t maxBytes = kMaxTreeStringBytes, std::optional<std::uint64_t> seed = std::nullopt);
// The same on a tree already grown from its file.
TreeReport reportOn(const GrownTree& grown, const TreeModels& models);

}  // namespace orv::treetool
