#pragma once
// The random numbers of stochastic rewriting, defined here rather than taken
// from the standard library, whose generators and distributions differ between
// implementations: a tree must be the same on every platform.
#include <cstdint>

namespace orv {

// SplitMix64's finaliser: every input bit changes about half the output bits.
constexpr std::uint64_t mix64(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// The part of an occurrence's draw shared by a whole rewriting step.
constexpr std::uint64_t stepKey(std::uint64_t seed, std::uint64_t step) { return mix64(mix64(seed) + step); }

// 64 random bits for one occurrence of a symbol: a hash of where it is, not a
// stream, so occurrences can be rewritten in any order or in parallel.
constexpr std::uint64_t occurrenceDraw(std::uint64_t key, std::uint64_t position) {
    return mix64(key ^ (position * 0x9E3779B97F4A7C15u));
}

}  // namespace orv
