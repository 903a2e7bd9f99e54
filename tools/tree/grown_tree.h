#pragma once
// The demo's start-up for the tree, on one file read once: the rule reader, the
// bounded derivation, the geometry reader and the turtle's walk, with what they
// print and what the rule reader did with each line. Pure logic; no GL.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bounds.h"
#include "render/matrix.h"
#include "tree_models.h"
#include "trees/l_system.h"
#include "trees/tree_config_text.h"
#include "trees/tree_generator.h"
#include "trees/tree_geometry.h"

namespace orv::treetool {

struct GrownTree {
    std::string path;
    std::optional<std::string> text;  // the file as read; empty when it cannot be read
    bool readable() const { return text.has_value(); }
    std::size_t maxBytes = kMaxTreeStringBytes;  // the derivation's size cap
    LSystem system;                     // the rule reader's result; current is the tree string
    TreeReading reading;                // what the rule reader did with each line
    ModuleString start;                 // current before the derivation, with its parameters
    DerivationRecord derivation;
    TreeGeometry geometry;              // the geometry reader's result
    TreeGenerator generator{TreeGeometry{}};  // after the walk: settings, tally, stack
    std::vector<Mat4> branchMatrices;   // tree space, one per segment
    std::vector<Mat4> leafMatrices;     // tree space, one per leaf
    std::vector<std::string> demoOutput;  // the lines the demo prints for it, in order
};

// maxBytes is the derivation's size cap, the demo's unless a test lowers it.
// A seed, when given, replaces the file's (it matters for stochastic rules
// only). maxSteps stops the rewriting earlier than the file asks, to show the
// tree as it was after that step.
GrownTree growTree(const std::string& path, std::size_t maxBytes = kMaxTreeStringBytes,
                   std::optional<std::uint64_t> seed = std::nullopt, std::uint64_t maxSteps = UINT64_MAX);
// The same from the file's text, read already (empty: the file cannot be read).
GrownTree growTree(const std::string& path, std::optional<std::string> text, std::size_t maxBytes,
                   std::optional<std::uint64_t> seed, std::uint64_t maxSteps);

// Where the placed models reach, in tree space and in the world.
struct PlacedBounds {
    Bounds treeSpace;
    Bounds world;
};
PlacedBounds placedBounds(const GrownTree& grown, const TreeModels& models);

}  // namespace orv::treetool
