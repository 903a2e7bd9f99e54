#pragma once
// How much the trees of a few seeds differ, for a file with stochastic rules:
// check's measurement, which grows the tree again for every seed. Pure logic.
#include <cstddef>
#include <cstdint>

#include "grown_tree.h"

namespace orv::treetool {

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

// The whole tree grown again with the seeds that follow the grown one's.
SeedSpread measureSpread(const GrownTree& grown);

}  // namespace orv::treetool
