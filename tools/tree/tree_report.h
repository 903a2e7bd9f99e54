#pragma once
// The report of orvenna_tree check: what the demo's readers, derivation and
// turtle make of a tree configuration file, and warnings for what its author
// probably did not mean. Pure logic; no GL.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "render/matrix.h"
#include "render/mesh_data.h"
#include "trees/l_system.h"
#include "trees/tree_generator.h"

namespace orv::treetool {

// The demo's start-up for the tree, on one file: the rule reader, the bounded
// derivation, the geometry reader and the turtle's walk, with what they print.
struct GrownTree {
    std::string path;
    bool readable = false;
    std::size_t maxBytes = kMaxTreeStringBytes;  // the derivation's size cap
    LSystem system;                     // the rule reader's result; current is the tree string
    std::string startingString;         // current before the derivation
    DerivationRecord derivation;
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

struct Bounds {
    Vec3 min{0.0f, 0.0f, 0.0f};
    Vec3 max{0.0f, 0.0f, 0.0f};
    bool empty = true;
    void add(Vec3 p);
};

struct Warning {
    std::string kind;  // a short name for scripts: "bad-line", "rejected-rule", ...
    std::string text;  // one sentence for people, with line and column where there are some
};

// How much the trees of a few seeds differ, for a file with stochastic rules.
struct SeedSpread {
    struct Counts {
        std::uint64_t min = 0;
        std::uint64_t median = 0;
        std::uint64_t max = 0;
    };
    std::uint64_t firstSeed = 0;  // the tree's own seed; the others follow it
    std::uint64_t seedCount = 0;  // 0: not measured, the tree is too large to grow that often
    Counts segments;
    Counts leaves;
};

// The seeds a spread is measured over, and the largest tree string for which
// it is: each seed grows the whole tree again.
inline constexpr std::uint64_t kSpreadSeeds = 9;
inline constexpr std::size_t kSpreadMaxBytes = std::size_t{32} << 20;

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

// The segment and leaf models, for the bounds: each placed model's vertices
// count. An empty model counts as its origin alone.
struct TreeModels {
    MeshData branch;
    MeshData leaf;
};

// Reads the two models from the demo's data folder with the demo's OBJ reader;
// a model that cannot be read is empty. The leaf is cut to its texture's
// square, as the leaf stage draws it.
TreeModels readTreeModels(const std::string& dataFolder);

// The whole check of the file at path. Warnings of one kind beyond a few dozen
// are summed up in one more warning, so any file gives a report of bounded size.
TreeReport checkTree(const std::string& path, const TreeModels& models,
                     std::size_t maxBytes = kMaxTreeStringBytes, std::optional<std::uint64_t> seed = std::nullopt);
// The same on a tree already grown from its file.
TreeReport reportOn(const GrownTree& grown, const TreeModels& models);

// 1234567 as "1,234,567", as the reports write counts.
std::string withThousands(std::uint64_t n);

void writeReportText(std::ostream& out, const TreeReport& report);
void writeReportJson(std::ostream& out, const TreeReport& report);

}  // namespace orv::treetool
