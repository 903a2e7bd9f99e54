// The example tree files: classic bracketed L-systems from the literature, with
// the string lengths and counts the tool reports for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree_report.h"
#include "support/source_paths.h"

namespace orv::treetool {
namespace {

struct Example {
    const char* file;
    std::uint64_t finalLength;
    std::uint64_t segments;
    std::uint64_t leaves;
};

TEST(Examples, LengthsAndCounts) {
    // Edge-rewriting plants have one segment per F: 5^5, 5^5 and 8^4.
    const std::vector<Example> examples{
        {"plant_a.txt", 7811, 3125, 0},  {"plant_b.txt", 9373, 3125, 0}, {"plant_c.txt", 11116, 4096, 0},
        {"plant_d.txt", 13956, 4118, 0}, {"plant_e.txt", 12863, 4118, 0}, {"plant_f.txt", 6263, 1488, 0},
        {"bush.txt", 46965, 3891, 3891},
        {"stochastic_plant.txt", 1634, 545, 273},  // its own seed, 1
        // Parametric and context-sensitive: lengths in modules.
        {"context_plant.txt", 6910, 2501, 0},      {"monopodial_tree.txt", 7162, 1023, 0},
        {"sympodial_tree.txt", 11253, 1023, 0},    {"ternary_tree.txt", 6556, 1457, 0},
    };
    for (const Example& e : examples) {
        const TreeReport r = checkTree(orv::test::sourceDir() + "/examples/" + e.file, {});
        ASSERT_FALSE(r.lengths.empty()) << e.file;
        EXPECT_EQ(r.lengths.back(), e.finalLength) << e.file;
        EXPECT_EQ(r.segments, e.segments) << e.file;
        EXPECT_EQ(r.leaves, e.leaves) << e.file;
        EXPECT_EQ(r.exitStatus(), 0) << e.file << ": " << (r.warnings.empty() ? "" : r.warnings.front().text);
    }
}

}  // namespace
}  // namespace orv::treetool
