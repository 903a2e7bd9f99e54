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
#include <vector>

#include "config/settings_text.h"

namespace orv {

inline constexpr std::string_view kTreeConfigErrorPrefix = "Error while loading tree config: ";
inline constexpr std::string_view kTreeConfigBadLinesMessage =
    "Warning: tree config file included bad lines, those lines were ignored.";

using TreeSettings = SettingsMap;

// Stochastic rules: only a file that sets stochastic=1 has them. Every rule line
// of such a file is one production of its symbol, written "F->..." or, with a
// probability, "F(0.25)->...".
inline constexpr std::string_view kStochasticKey = "stochastic";
inline constexpr std::string_view kSeedKey = "seed";
inline constexpr std::uint64_t kDefaultSeed = 1;

// Parametric, context-sensitive rules: only a file that sets grammar=parametric
// has them. In such a file a line holding "->" is a rule even when it holds
// "=" too (a condition "x==1", say), named constants are settings written
// "define NAME=value", and "ignore" lists the symbols that context matching
// steps over.
inline constexpr std::string_view kGrammarKey = "grammar";
inline constexpr std::string_view kParametricGrammar = "parametric";
inline constexpr std::string_view kDefinePrefix = "define ";
inline constexpr std::string_view kIgnoreKey = "ignore";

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
};
StochasticPredecessor readStochasticPredecessor(std::string_view predecessor);

// What is wrong with a predecessor, as the end of a sentence for the author:
// 'the probability "1.5" is above 1'.
std::string describePredecessorProblem(PredecessorProblem problem, std::string_view predecessor);

// Why the rule reader rejected a rule line; any rejection makes it grow the
// built-in tree instead of the file's rules.
enum class RuleRejection {
    None,
    NotOneSymbol,        // a plain rule's predecessor is not exactly one symbol
    BadPredecessor,      // a stochastic rule's predecessor: see its problem
    TooManyProductions,  // past kMaxProductionsPerSymbol for its symbol
    Unreadable,          // a parametric rule that cannot be read: see the reading's diagnostics
};

// A problem of a parametric file's line, where it lies on the line.
struct GrammarDiagnostic {
    std::size_t line = 0;    // from 1
    std::size_t column = 0;  // from 1
    bool warning = false;    // the line was read all the same
    std::string message;
};

enum class TreeLineAction { Setting, RuleAccepted, RuleRejected, Bad };

// What the rule reader did with one line; empty lines and comments have none.
struct TreeLineNote {
    std::size_t number = 0;  // from 1
    TreeLineAction action = TreeLineAction::Bad;
    char symbol = 0;  // of an accepted rule
    std::optional<std::uint64_t> probability;  // of an accepted stochastic production, in billionths
    std::size_t replacesLine = 0;  // an accepted plain rule that replaces an earlier one for its symbol: its line
    RuleRejection rejection = RuleRejection::None;
    PredecessorProblem problem = PredecessorProblem::None;  // of a BadPredecessor rejection
};

// The rule reader's account of one reading, for tools that report on a tree
// file; the demo does not ask for it.
struct TreeReading {
    bool opened = false;
    bool stochastic = false;       // the rules were read as stochastic ones
    bool parametric = false;       // the file sets grammar=parametric
    std::vector<GrammarDiagnostic> diagnostics;  // of a parametric file, in line order
    bool hasStartingSymbol = false;
    bool fileRulesUsed = false;    // the file's starting symbol and rules stand, not the built-in tree
    std::vector<TreeLineNote> lines;  // in file order
};

// Where a reader takes the file's lines from. The demo's readers each read the
// file at path themselves; a tool that has read the file once hands its text to
// both, and path then only names the file in messages.
struct TreeFileSource {
    std::string path;
    const std::string* text = nullptr;  // the file's contents, read already
};

// One rule line: its number in the file (from 1), its text and the text before
// and after the first "->".
struct TreeRuleLine {
    std::size_t number;
    std::string_view text;
    std::string_view predecessor;
    std::string_view production;
};

// Called for every rule line, with the line's note to fill in (its symbol, or
// why it was rejected). Returns false when the rule is not acceptable; the line
// then counts as bad.
using TreeRuleHandler = std::function<bool(const TreeRuleLine& rule, TreeLineNote& note)>;

// Called for every setting line, in file order, before it is stored.
using TreeSettingHandler = std::function<void(std::size_t number, std::string_view key, std::string_view value)>;

// Writes "Loading tree config.", reads every line of the file, stores settings
// (a later key replaces an earlier one) and hands rules to onRule. After the
// whole file, reports a missing file or any bad line in the two-line form.
// Returns false if the file could not be opened. Notes, when given, receive what
// was done with each line. Lines are sorted as the file's grammar setting
// says (see kGrammarKey).
bool scanTreeConfig(const TreeFileSource& source, std::ostream& out, TreeSettings& settings,
                    const TreeRuleHandler& onRule, std::vector<TreeLineNote>* notes = nullptr,
                    const TreeSettingHandler& onSetting = {});

// Whether the file asks for parametric rules (the last grammar setting wins).
bool isParametricTreeFile(const TreeFileSource& source);

// The value the readers will hold for key once the whole file is read (the last
// one wins), found without reporting anything; empty when the key is absent or
// the file cannot be opened. Rule lines can come before the setting that says
// how to read them.
std::optional<std::string> findTreeSetting(const TreeFileSource& source, std::string_view key);

}  // namespace orv
