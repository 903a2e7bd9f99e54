#pragma once
// The tree's L-system: a starting string, productions and a number of parallel
// rewriting steps. Context-free. A symbol has one production, or, in a file that
// asks for stochastic rules, several with a probability each: every occurrence
// then picks one from the seed, the step and its position in the string, so the
// same file and seed always yield the same string, on every platform.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "trees/module_string.h"
#include "trees/parametric_rule.h"
#include "trees/tree_config_text.h"

namespace orv {

// The string a derivation may produce at most. A user's file can ask for any
// number of steps and the string grows geometrically, so rewriting stops before
// a step that would pass this size.
inline constexpr std::size_t kMaxTreeStringBytes = std::size_t{256} << 20;  // 256 MiB

// Steps that can still change the string (some symbol in it has a production)
// are carried out at most this many times, which bounds the time that a slowly
// growing or cycling system with a huge step count can take.
inline constexpr std::uint64_t kMaxRewritingSteps = 1024;

// What one derivation did, for tools that report on a tree file; the demo does
// not ask for it.
struct DerivationRecord {
    // String length before the first step, then after every step carried out.
    std::vector<std::uint64_t> lengths;
    // Set when a step was refused: the step that would have passed the size cap
    // or the step cap, and which cap it was.
    std::uint64_t refusedStep = 0;
    bool refusedForSize = false;
    // Every symbol that occurs in one of the strings, the final one included.
    std::bitset<256> occurred;
};

// One of several productions of a symbol. weightsUpTo is the sum of the weights
// of this production and all before it; a production's weight is its share of
// the last one's weightsUpTo.
struct StochasticProduction {
    std::string production;
    std::uint64_t weightsUpTo = 0;
    friend bool operator==(const StochasticProduction&, const StochasticProduction&) = default;
};
using StochasticProductions = std::vector<StochasticProduction>;

// A stochastic file gives a symbol at most this many productions.
inline constexpr std::size_t kMaxProductionsPerSymbol = 64;

// Weights add up to less than 2^36 (64 productions of at most a billion each),
// so 28 bits of a draw scale to one of them without overflow, in integers that
// every compiler handles alike. The shares are off by at most 2^-28.
inline constexpr unsigned kWeightBits = 36;
static_assert(kMaxProductionsPerSymbol * std::uint64_t{1000000000} < (std::uint64_t{1} << kWeightBits));

// Where in [0, total) 64 random bits fall, for weights that add up to total
// (below 2^kWeightBits): the choice is the first weight whose running sum is
// above this point.
inline std::uint64_t weightedPoint(std::uint64_t draw, std::uint64_t total) {
    return ((draw >> kWeightBits) * total) >> (64 - kWeightBits);
}

// The production that 64 random bits pick, each as often as its weight says.
inline std::size_t productionForDraw(const StochasticProductions& productions, std::uint64_t draw) {
    const std::uint64_t point = weightedPoint(draw, productions.back().weightsUpTo);
    std::size_t chosen = 0;
    while (point >= productions[chosen].weightsUpTo) ++chosen;
    return chosen;
}

// The production that the occurrence at position (from 0) of the string before
// step (from 1) takes. Depends on nothing else, so the order in which a step is
// carried out cannot change the tree.
std::size_t chooseProduction(const StochasticProductions& productions, std::uint64_t seed, std::uint64_t step,
                             std::uint64_t position);

struct LSystem {
    std::unordered_map<char, std::string> rules;  // production per symbol
    // Symbols with several productions (stochastic files only); a symbol is in
    // rules or here, never in both.
    std::unordered_map<char, StochasticProductions> stochasticRules;
    std::uint64_t seed = 1;
    std::string current = "B";                    // the starting string, then the rewritten one
    std::uint64_t iterations = 9;                 // rewriting steps to apply
    std::uint64_t stepsDone = 0;                  // steps applied to current so far
    // A file with grammar=parametric: its grammar, shared by copies; rules and
    // stochasticRules then stay empty. current holds the modules' symbols and
    // these their parameters: a count per module, the numbers in order.
    std::shared_ptr<const ParametricGrammar> parametric;
    std::vector<std::uint8_t> parameterCounts;
    std::vector<double> parameters;

    LSystem();  // the default system
    // Runs the rule reader on the tree configuration file; never fails, every
    // problem is reported on out and defaults stand in.
    explicit LSystem(const std::string& path, std::ostream& out = std::cout);
    // The same on a file a tool has read already; a reading, when given,
    // receives what the reader did with each line and why.
    LSystem(const TreeFileSource& source, std::ostream& out, TreeReading* reading = nullptr);

    // One parallel rewriting step of current, in place (plain and stochastic
    // systems; derive() rewrites every kind).
    void rewrite();

    bool hasProduction(char symbol) const;
    // Whether the seed picks between productions or rules.
    bool usesSeed() const;

    // The string with its parameters, as the turtle reads it.
    ModuleStringView modules() const { return {current, parameterCounts, parameters}; }
    // The same moved out of the system.
    ModuleString takeModules();

    // The same result as calling rewrite() `iterations` times, bounded: before a
    // step whose string would pass maxBytes, or past kMaxRewritingSteps changing
    // steps, it stops with one line on out and keeps the string reached.
    // Stops early, silently, once no step can change the string any more.
    // A record, when given, is filled with the lengths and symbols of the steps.
    // A stochastic system holds the string before a step and the one after it
    // at once, so it may take twice maxBytes while it rewrites.
    void derive(std::size_t maxBytes = kMaxTreeStringBytes, std::ostream& out = std::cout,
                DerivationRecord* record = nullptr);

private:
    void readParametric(const TreeFileSource& source, std::ostream& out, TreeReading* reading);
};

// The twelve productions of the default tree.
std::unordered_map<char, std::string> defaultTreeRules();

}  // namespace orv
