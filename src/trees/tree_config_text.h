#pragma once
// The part of the tree configuration file that both of its readers share: the
// progress line, the scan that sorts lines into settings, rules and bad lines,
// and the failure messages. Each reader runs its own scan and prints its own
// messages, so a faulty file is reported once per reader.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config/settings_text.h"

namespace orv {

inline constexpr std::string_view kTreeConfigErrorPrefix = "Error while loading tree config: ";
inline constexpr std::string_view kTreeConfigBadLinesMessage =
    "Warning: tree config file included bad lines, those lines were ignored.";

using TreeSettings = SettingsMap;

// One rule line: its number in the file (from 1), its text and the text before
// and after the first "->".
struct TreeRuleLine {
    std::size_t number;
    std::string_view text;
    std::string_view predecessor;
    std::string_view production;
};

// Called for every rule line. Returns false when the rule is not acceptable; the
// line then counts as bad.
using TreeRuleHandler = std::function<bool(const TreeRuleLine& rule)>;

// Writes "Loading tree config.", reads every line of the file at path, stores
// settings (a later key replaces an earlier one) and hands rules to onRule. After
// the whole file, reports a missing file or any bad line in the two-line form.
// Returns false if the file could not be opened.
bool scanTreeConfig(const std::string& path, std::ostream& out, TreeSettings& settings,
                    const TreeRuleHandler& onRule);

// The value the readers will hold for key once the whole file is read (the last
// one wins), found without reporting anything; empty when the key is absent or
// the file cannot be opened. Rule lines can come before the setting that says
// how to read them.
std::optional<std::string> findTreeSetting(const std::string& path, std::string_view key);

// Stochastic rules: only a file that sets stochastic=1 has them. Every rule line
// of such a file is one production of its symbol, written "F->..." or, with a
// probability, "F(0.25)->...".
inline constexpr std::string_view kStochasticKey = "stochastic";
inline constexpr std::string_view kSeedKey = "seed";
inline constexpr std::uint64_t kDefaultSeed = 1;

// "1" turns stochastic rules on, "0" leaves them off; anything else is empty.
std::optional<bool> parseStochasticFlag(std::string_view value);
// A seed is the whole value, decimal digits only, up to 2^64 - 1.
std::optional<std::uint64_t> parseSeed(std::string_view text);

// Probabilities are held exactly, as whole billionths: the choice between
// productions is then integer arithmetic, the same with every compiler.
inline constexpr std::uint64_t kProbabilityOne = 1000000000;
inline constexpr std::size_t kMaxProbabilityDecimals = 9;

enum class PredecessorProblem { None, NotOneSymbol, NotANumber, Negative, AboveOne, TooManyDecimals };

// A stochastic file's predecessor: a symbol, with or without a probability.
struct StochasticPredecessor {
    char symbol = 0;
    std::optional<std::uint64_t> probability;  // in billionths, when written
    PredecessorProblem problem = PredecessorProblem::None;
    std::string_view probabilityText;          // between the parentheses
};
StochasticPredecessor readStochasticPredecessor(std::string_view predecessor);

// What is wrong with a predecessor, as the end of a sentence for the author:
// 'the probability "1.5" is above 1'.
std::string describePredecessorProblem(const StochasticPredecessor& read, std::string_view predecessor);

}  // namespace orv
