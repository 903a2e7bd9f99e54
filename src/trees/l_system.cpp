/*
 * Sets up the tree's L-system, from a configuration file or from the built-in rules, and applies
 * single rewriting steps to its string. A parametric file is handed to a reader that builds a
 * grammar once the scan is over; for other files the scan calls back for each rule line, and the
 * productions wait in local maps. They replace the built-in rules only if no line was refused, the
 * file was opened and a starting string is set. Rewriting then draws on the seed, the step count
 * and the position in the string, so stepsDone has to advance with each step.
 */
#include "trees/l_system.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "config/settings_text.h"
#include "trees/occurrence_draw.h"
#include "trees/parametric_tree_reader.h"
#include "trees/tree_config_text.h"

namespace orv {

namespace {

std::string withoutWhiteSpace(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        // The cast matters: isspace is undefined for negative values, which a plain char holding a
        // non-ASCII byte can have.
        if (!std::isspace(static_cast<unsigned char>(c))) result += c;
    }
    return result;
}

std::uint64_t readIterations(const TreeSettings& settings, std::ostream& out) {
    constexpr std::uint64_t kDefault = 9;
    const auto it = settings.find("iterations");
    if (it == settings.end()) return kDefault;
    const IntResult parsed = parseLeadingInt(it->second);
    if (parsed.error) {
        reportLoadFailure(out, kTreeConfigErrorPrefix,
                          conversionFailureMessage("iterations", it->second, *parsed.error));
        return kDefault;
    }
    // Tested before the conversion to unsigned, where -1 would turn into 2^64 - 1 steps. Zero
    // steps leave the starting string as it is.
    if (parsed.value < 0) {
        reportLoadFailure(out, kTreeConfigErrorPrefix,
                          "Value of \"iterations\" must not be negative: \"" + it->second +
                              "\"; no rewriting steps will be applied.");
        return 0;
    }
    return static_cast<std::uint64_t>(parsed.value);
}

// The constructor has already looked the flag up quietly to choose how rules are read; this second
// reading is the one that reports a malformed value. Both treat such a value as off, so they must
// keep using the same parser.
bool readStochastic(const TreeSettings& settings, std::ostream& out) {
    const auto it = settings.find(std::string(kStochasticKey));
    if (it == settings.end()) return false;
    const auto on = parseStochasticFlag(it->second);
    if (!on) {
        reportLoadFailure(out, kTreeConfigErrorPrefix,
                          "Value of \"stochastic\" must be 0 or 1: \"" + it->second +
                              "\"; the rules are read as plain ones.");
        return false;
    }
    return *on;
}

std::uint64_t readSeed(const TreeSettings& settings, std::ostream& out) {
    const auto it = settings.find(std::string(kSeedKey));
    if (it == settings.end()) return kDefaultSeed;
    const auto seed = parseSeed(it->second);
    if (!seed) {
        reportLoadFailure(out, kTreeConfigErrorPrefix,
                          "Value of \"seed\" must be a whole number from 0 to 18446744073709551615: \"" +
                              it->second + "\"; the seed " + std::to_string(kDefaultSeed) + " is used.");
        return kDefaultSeed;
    }
    return *seed;
}

// A production as a stochastic file writes it: with its probability, or
// without one, taking an even part of what the written ones leave.
struct WrittenProduction {
    // Stored with its white space removed.
    std::string production;
    // In units of which kProbabilityOne make up 1; empty if the file wrote none, which differs
    // from a written 0.
    std::optional<std::uint64_t> probability;
};

// Weights from probabilities. When they do not add up to 1 the shares are
// scaled to: the author's intent is the ratio. A symbol whose productions all
// weigh nothing has none and stays as it is.
StochasticProductions weighted(const std::vector<WrittenProduction>& written) {
    // Turns the shares into running sums. With one production at 0.5 and two without a
    // probability, the two split the other half: the sums are 0.5, 0.75 and 1, and a draw landing
    // at 0.6 takes the second.
    std::uint64_t given = 0;
    std::uint64_t unweighted = 0;
    for (const WrittenProduction& w : written) {
        if (w.probability) {
            given += *w.probability;
        } else {
            ++unweighted;
        }
    }
    // Guards the unsigned subtraction: when the written probabilities already exceed 1,
    // productions without one get weight 0 instead of a huge wrapped value.
    const std::uint64_t left = given < kProbabilityOne ? kProbabilityOne - given : 0;
    StochasticProductions productions;
    std::uint64_t upTo = 0;
    for (const WrittenProduction& w : written) {
        // The division is reached only for a production without a probability, so unweighted is at
        // least 1 here. Its remainder is dropped; the sum may end slightly below 1, which is
        // harmless because draws are scaled to the last sum.
        upTo += w.probability ? *w.probability : left / unweighted;
        // A production of weight 0 repeats the sum before it, so it is not the first sum above a
        // point and is not picked.
        productions.push_back({w.production, upTo});
    }
    // productionForDraw needs a total above 0: with a total of 0 its point is 0, no sum lies above
    // it and the search would run off the end.
    if (upTo == 0) productions.clear();
    return productions;
}

}  // namespace

// Must combine seed, step and position exactly as rewrite() does, which computes the step's key
// once for the whole string.
std::size_t chooseProduction(const StochasticProductions& productions, std::uint64_t seed, std::uint64_t step,
                             std::uint64_t position) {
    return productionForDraw(productions, occurrenceDraw(stepKey(seed, step), position));
}

// Tied to the defaults in LSystem, the start "B" and nine steps: the trunk is written by the last
// of them. Lengthening the chain from G to P by one symbol would leave the default tree without a
// trunk unless the step count grew too.
std::unordered_map<char, std::string> defaultTreeRules() {
    return {
        {'B', "[!!!!A]G"},
        {'A', "[&FL!!!A]///[&FL!!!A]///[&FL!!!A]///[&FL!!!A]"},
        {'F', "S/////F"},
        {'S', "F"},
        // G to P only delay the trunk: written by the first step, it appears in the
        // ninth. L and M are skipped; L is the leaf.
        {'G', "H"},
        {'H', "I"},
        {'I', "J"},
        {'J', "K"},
        {'K', "N"},
        {'N', "O"},
        {'O', "P"},
        {'P', "|!FFFFFFFFFFFFF'FFFFFFFFFFF'FFFFFFFFFFFFF"},
    };
}

LSystem::LSystem() : rules(defaultTreeRules()) {}

// The source only points at text, so text has to stay alive until the other constructor returns. A
// null pointer stands for a file that gave no text.
LSystem::LSystem(const std::string& path, std::ostream& out) {
    // Read once: the reader looks at the whole file before it sorts its lines.
    const std::optional<std::string> text = readWholeTextFile(path);
    *this = LSystem(TreeFileSource{path, text ? &*text : nullptr}, out);
}

LSystem::LSystem(const TreeFileSource& source, std::ostream& out, TreeReading* reading) {
    if (isParametricTreeFile(source)) {
        readParametric(source, out, reading);
        return;
    }
    TreeSettings settings;
    // Collected apart from the members, because a line further down can still cause the whole set
    // to be dropped.
    std::unordered_map<char, std::string> fileRules;
    std::unordered_map<char, std::size_t> fileRuleLines;
    std::unordered_map<char, std::vector<WrittenProduction>> stochasticFileRules;
    // Needed before the scan, since it decides how each rule line is read and the file may state
    // it after its rules.
    const auto stochasticValue = findTreeSetting(source, kStochasticKey);
    const bool stochastic = stochasticValue && parseStochasticFlag(*stochasticValue).value_or(false);
    // A rule whose predecessor is not one symbol makes the whole rule set suspect,
    // so the default system is used instead; the first such line is named.
    bool useDefaults = false;
    std::string firstRefused;
    // Returns false so that onRule can pass the result straight on. Each refused line gets its
    // reason in its note, but only the first one's sentence is kept.
    const auto refuse = [&](const TreeRuleLine& rule, TreeLineNote& note, RuleRejection why,
                            const std::string& sentence) {
        note.rejection = why;
        // useDefaults doubles as the mark that a line was refused before, so it must be set after
        // this test.
        if (!useDefaults) {
            firstRefused = "line " + std::to_string(rule.number) + " (\"" + std::string(rule.text) +
                           "\") was not read: " + sentence;
        }
        useDefaults = true;
        return false;
    };
    const auto onRule = [&](const TreeRuleLine& rule, TreeLineNote& note) {
        if (stochastic) {
            const StochasticPredecessor read = readStochasticPredecessor(rule.predecessor);
            if (read.problem != PredecessorProblem::None) {
                note.problem = read.problem;
                return refuse(rule, note, RuleRejection::BadPredecessor,
                              describePredecessorProblem(read.problem, rule.predecessor));
            }
            auto& written = stochasticFileRules[read.symbol];
            // Tested before adding, so the 65th production of a symbol is refused. The limit keeps
            // the weights' sum below 2^36, without which the multiplication in weightedPoint could
            // overflow.
            if (written.size() == kMaxProductionsPerSymbol) {
                note.symbol = read.symbol;
                return refuse(rule, note, RuleRejection::TooManyProductions,
                              "a symbol has at most " + std::to_string(kMaxProductionsPerSymbol) + " productions");
            }
            written.push_back({withoutWhiteSpace(rule.production), read.probability});
            note.symbol = read.symbol;
            note.probability = read.probability;
            return true;
        }
        // Counts bytes: an empty predecessor is refused, and so is a character that takes several
        // bytes in UTF-8.
        if (rule.predecessor.size() != 1) {
            return refuse(rule, note, RuleRejection::NotOneSymbol,
                          "the text before \"->\" (\"" + std::string(rule.predecessor) + "\") is not one symbol");
        }
        const char symbol = rule.predecessor.front();
        // A later rule for the same symbol wins.
        fileRules.insert_or_assign(symbol, withoutWhiteSpace(rule.production));
        std::size_t& line = fileRuleLines[symbol];
        note.symbol = symbol;
        note.replacesLine = line;
        line = rule.number;
        return true;
    };
    const bool opened = scanTreeConfig(source, out, settings, onRule, reading ? &reading->lines : nullptr);
    if (!firstRefused.empty()) {
        out << "The built-in tree is drawn instead of the tree config's rules: " << firstRefused << '.'
            << std::endl;
    }
    if (!opened) useDefaults = true;

    const auto start = settings.find("startingSymbol");
    // Starting string and rules are taken together or not at all. Otherwise current keeps "B",
    // which the built-in rules start from.
    if (start != settings.end() && !useDefaults) {
        current = start->second;
        // Empty for a stochastic file, whose rules all went to the other map, so the emplace calls
        // below meet no existing symbol.
        rules = std::move(fileRules);
        // A symbol with one production is rewritten as in any file.
        for (const auto& [symbol, written] : stochasticFileRules) {
            StochasticProductions productions = weighted(written);
            // The production's probability no longer matters here: a lone one written with 0.3 is
            // applied at every occurrence.
            if (productions.size() == 1) {
                rules.emplace(symbol, std::move(productions.front().production));
            } else if (!productions.empty()) {
                stochasticRules.emplace(symbol, std::move(productions));
            }
        }
    } else {
        rules = defaultTreeRules();
    }
    if (reading) {
        reading->opened = opened;
        reading->stochastic = stochastic;
        reading->hasStartingSymbol = start != settings.end();
        reading->fileRulesUsed = start != settings.end() && !useDefaults;
    }
    // Read whichever rules were chosen, so the file's step count applies to the built-in tree as
    // well.
    iterations = readIterations(settings, out);
    // A plain file's seed setting is not looked at; seed keeps its initial value.
    if (readStochastic(settings, out)) seed = readSeed(settings, out);
}

// Works in two phases: the scan passes rules and settings to the reader, and finish() then yields
// the grammar, the starting modules and the diagnostics. As no rule is judged during the scan, the
// line notes are corrected at the end.
void LSystem::readParametric(const TreeFileSource& source, std::ostream& out, TreeReading* reading) {
    TreeSettings settings;
    ParametricTreeReader reader;
    const auto onRule = [&](const TreeRuleLine& rule, TreeLineNote&) {
        reader.onRule(rule);
        return true;  // read once the whole file is scanned
    };
    const auto onSetting = [&](std::size_t number, std::string_view key, std::string_view value) {
        reader.onSetting(number, key, value);
    };
    std::vector<TreeLineNote> notes;
    const bool opened = scanTreeConfig(source, out, settings, onRule, &notes, onSetting);
    // Has to come before finish(), which takes the seed.
    seed = readSeed(settings, out);
    ParametricReading read = reader.finish(settings, seed);
    const std::optional<std::string> firstError = firstGrammarError(read.diagnostics);
    if (firstError) {
        out << "The built-in tree is drawn instead of the tree config's rules: " << *firstError << '.' << std::endl;
    }
    const auto start = settings.find("startingSymbol");
    const bool ownRules = opened && read.grammar && start != settings.end();
    if (ownRules) {
        // Only the grammar and the start are moved out of read; its diagnostics are still needed
        // below.
        parametric = std::move(read.grammar);
        current = std::move(read.start.symbols);
        parameterCounts = std::move(read.start.parameterCounts);
        parameters = std::move(read.start.parameters);
    } else {
        // current stays "B" and the parameter vectors stay empty; takeModules() supplies the zero
        // counts.
        rules = defaultTreeRules();
    }
    iterations = readIterations(settings, out);
    if (!reading) return;
    for (const GrammarDiagnostic& d : read.diagnostics) {
        // A warning leaves its line accepted.
        if (d.warning) continue;
        for (TreeLineNote& note : notes) {
            // Matched by line number. A diagnostic on a line that is not an accepted rule changes
            // no note, and a second one on the same rule has no further effect.
            if (note.number == d.line && note.action == TreeLineAction::RuleAccepted) {
                note.action = TreeLineAction::RuleRejected;
                note.rejection = RuleRejection::Unreadable;
            }
        }
    }
    reading->lines = std::move(notes);
    reading->opened = opened;
    reading->parametric = true;
    reading->stochastic = false;
    reading->hasStartingSymbol = start != settings.end();
    reading->fileRulesUsed = ownRules;
    reading->diagnostics = std::move(read.diagnostics);
}

// For a parametric grammar only the predecessor's symbol is compared, not its parameters or any
// condition, so true means that the symbol may be rewritten, not that it will be.
bool LSystem::hasProduction(char symbol) const {
    if (rules.count(symbol) != 0 || stochasticRules.count(symbol) != 0) return true;
    if (!parametric) return false;
    return std::any_of(parametric->rules.begin(), parametric->rules.end(),
                       [symbol](const ParametricRule& rule) { return rule.predecessor.symbol == symbol; });
}

// A stochastic file in which no symbol has several productions answers false, because lone
// productions were moved to rules.
bool LSystem::usesSeed() const { return !stochasticRules.empty() || (parametric && parametric->stochastic()); }

ModuleString LSystem::takeModules() {
    ModuleString modules{std::move(current), std::move(parameterCounts), std::move(parameters)};
    // A plain string's modules have no parameters.
    if (modules.parameterCounts.size() != modules.symbols.size()) modules.parameterCounts.assign(modules.symbols.size(), 0);
    // A moved-from string or vector has an unspecified value; clearing makes the system's string
    // reliably empty.
    current.clear();
    parameterCounts.clear();
    parameters.clear();
    return modules;
}

// Reads current and writes next, so symbols produced in this step are not rewritten until the
// following one: with the built-in rules "FS" becomes "S/////FF".
void LSystem::rewrite() {
    // Incremented first, so steps count from 1, as chooseProduction expects.
    const std::uint64_t key = stepKey(seed, ++stepsDone);
    std::string next;
    next.reserve(current.size());
    for (std::size_t position = 0; position < current.size(); ++position) {
        const char symbol = current[position];
        if (const auto it = rules.find(symbol); it != rules.end()) {
            next += it->second;
        } else if (const auto many = stochasticRules.find(symbol); many != stochasticRules.end()) {
            // position is the index in the string before the step, not in next; using the length
            // of next would make a choice depend on what earlier symbols produced.
            next += many->second[productionForDraw(many->second, occurrenceDraw(key, position))].production;
        } else {
            next += symbol;
        }
    }
    current = std::move(next);
}

}  // namespace orv
