#pragma once
// Turns the tree string into one matrix per branch segment and per leaf.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trees/module_string.h"
#include "trees/tree_geometry.h"
#include "trees/turtle.h"

namespace orv {

struct Instance;
struct Tree;

// Bounds on what one walk may hold, whatever the string: each matrix list keeps
// at most this many entries (64 MiB each, uploaded every frame; the default tree
// has some 86 thousand leaves), and "[" saves at most this many states at once.
inline constexpr std::size_t kMaxTreeMatrices = std::size_t{1} << 20;
inline constexpr std::size_t kMaxTurtleStackDepth = std::size_t{1} << 20;

// The rotation the scene gives its tree (degrees about x, y and z); the generator
// sets the tree's position and scale.
inline constexpr Vec3 kTreeRotationDegrees{0.0f, 180.0f, 0.0f};

// What the last walk left out or met, counted for tools that report on a tree
// file. The demo does not read it.
struct WalkTally {
    static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
    std::uint64_t segmentsPastTrunkLevel = 0;  // "F" skipped: level above trunkMaxSpawnLevel
    std::uint64_t leavesBelowLeafLevel = 0;    // "L" skipped: level below leafSpawnLevel
    std::uint64_t deepestNesting = 0;          // most "[" open at once, saved or not
    std::uint64_t unmatchedCloses = 0;         // "]" with nothing to restore
    std::size_t firstUnmatchedClose = kNowhere;
    std::size_t firstDroppedSegment = kNowhere;  // string positions where a bound first bit
    std::size_t firstDroppedLeaf = kNowhere;
    std::size_t firstUnsavedState = kNowhere;
};

struct TreeGenerator {
    std::vector<TurtleState> stack;  // last in, first out: states saved by "["
    TurtleState state;
    std::shared_ptr<Tree> tree;  // only during generate()
    std::int32_t leafSpawnLevel = 52;
    std::int32_t trunkMaxSpawnLevel = 52;
    float treeYPos = 18.7f;
    float treeScale = 0.05f;
    // A parametric file's turtle (see TreeGeometry): parameters, "$" and tropism.
    bool parametricTurtle = false;
    Vec3 tropism{0.0f, 0.0f, 0.0f};
    float susceptibility = 0.0f;
    // Bounds of this walk; tests lower them.
    std::size_t maxMatrices = kMaxTreeMatrices;
    std::size_t maxStackDepth = kMaxTurtleStackDepth;
    // "[" past the stack bound: their "]" leaves the state as it is.
    std::uint64_t unsavedStates = 0;
    WalkTally tally;

    // Reads the geometry settings of the tree configuration file at path.
    explicit TreeGenerator(const std::string& path, std::ostream& out = std::cout);
    explicit TreeGenerator(const TreeGeometry& geometry);

    // Places the tree in the world and appends the matrices of treeString to it
    // (GL side, with place: a Tree is a GL instance).
    void generate(std::shared_ptr<Tree> target);
    // The same for the given string; the bound messages go to out.
    void generate(std::shared_ptr<Tree> target, ModuleStringView modules, std::ostream& out = std::cout);
    // The walk itself: appends the matrices of the modules to the two lists
    // and fills tally; the bound messages go to out.
    void walk(std::vector<Mat4>& branchMatrices, std::vector<Mat4>& leafMatrices, ModuleStringView modules,
              std::ostream& out = std::cout);

    // Sets the tree's position and scale from tree_y_pos and tree_scale.
    void place(Instance& target) const;
    // The tree's transform from tree space to the world once it is placed.
    Mat4 treeToWorld() const;
};

}  // namespace orv
