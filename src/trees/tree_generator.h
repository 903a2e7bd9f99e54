#pragma once
// Turns the tree string into one matrix per branch segment and per leaf.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trees/tree_geometry.h"
#include "trees/turtle.h"

namespace orv {

struct Tree;

// Bounds on what one walk may hold, whatever the string: each matrix list keeps
// at most this many entries (64 MiB each, uploaded every frame; the default tree
// has some 86 thousand leaves), and "[" saves at most this many states at once.
inline constexpr std::size_t kMaxTreeMatrices = std::size_t{1} << 20;
inline constexpr std::size_t kMaxTurtleStackDepth = std::size_t{1} << 20;

struct TreeGenerator {
    std::vector<TurtleState> stack;  // last in, first out: states saved by "["
    TurtleState state;
    std::shared_ptr<Tree> tree;  // only during generate()
    std::int32_t leafSpawnLevel = 52;
    std::int32_t trunkMaxSpawnLevel = 52;
    float treeYPos = 18.7f;
    float treeScale = 0.05f;
    // Bounds of this walk; tests lower them.
    std::size_t maxMatrices = kMaxTreeMatrices;
    std::size_t maxStackDepth = kMaxTurtleStackDepth;
    // "[" past the stack bound: their "]" leaves the state as it is.
    std::uint64_t unsavedStates = 0;

    // Reads the geometry settings of the tree configuration file at path.
    explicit TreeGenerator(const std::string& path, std::ostream& out = std::cout);
    explicit TreeGenerator(const TreeGeometry& geometry);

    // Places the tree in the world and appends the matrices of treeString to it.
    void generate(std::shared_ptr<Tree> target);
    // The same for the given string; the bound messages go to out.
    void generate(std::shared_ptr<Tree> target, std::string_view symbols, std::ostream& out = std::cout);
};

}  // namespace orv
