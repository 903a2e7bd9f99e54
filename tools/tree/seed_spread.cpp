/*
 * Measures how segment and leaf counts vary over consecutive seeds. The tree already grown is the
 * first sample; the others are derived and walked anew from its saved starting symbols, and just
 * their counts are kept.
 */
#include "seed_spread.h"

#include <algorithm>
#include <sstream>

namespace orv::treetool {

namespace {

// Needs at least one count. It sorts its own copy; of nine counts the median is index 9 / 2 = 4,
// the fifth.
SeedSpread::Counts spreadOf(std::vector<std::uint64_t> counts) {
    std::sort(counts.begin(), counts.end());
    return {counts.front(), counts[counts.size() / 2], counts.back()};
}

}  // namespace

SeedSpread measureSpread(const GrownTree& grown) {
    SeedSpread spread;
    spread.firstSeed = grown.system.seed;
    if (grown.system.current.size() > kSpreadMaxBytes) return spread;
    std::vector<std::uint64_t> segments{grown.branchMatrices.size()};
    std::vector<std::uint64_t> leaves{grown.leafMatrices.size()};
    std::ostringstream ignored;  // the demo's lines are those of the grown tree
    for (std::uint64_t i = 1; i < kSpreadSeeds; ++i) {
        // The copy holds the fully rewritten string, so symbols, parameters and step count must
        // all return to the start before derive runs.
        LSystem system = grown.system;
        system.current = grown.start.symbols;
        system.parameterCounts = grown.start.parameterCounts;
        system.parameters = grown.start.parameters;
        system.stepsDone = 0;
        system.seed = grown.system.seed + i;  // wraps past the largest seed, as unsigned numbers do
        system.derive(grown.maxBytes, ignored);
        TreeGenerator generator(grown.geometry);
        std::vector<Mat4> branchMatrices;
        std::vector<Mat4> leafMatrices;
        generator.walk(branchMatrices, leafMatrices, system.modules(), ignored);
        segments.push_back(branchMatrices.size());
        leaves.push_back(leafMatrices.size());
    }
    spread.seedCount = kSpreadSeeds;
    spread.segments = spreadOf(segments);
    spread.leaves = spreadOf(leaves);
    return spread;
}

}  // namespace orv::treetool
