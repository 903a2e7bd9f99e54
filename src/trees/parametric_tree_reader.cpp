/*
 * Gathers the settings and rule lines of a parametric tree file as they are scanned, then turns
 * them into a grammar and a starting string. onSetting evaluates each constant at once, in file
 * order, and remembers where the starting string and ignore set stand; onRule only stores text.
 * finish reads the stored rules against the completed constants and shares diagnostics_ with the
 * earlier steps. It moves that list out, so a reader serves one scan and one finish.
 */
#include "trees/parametric_tree_reader.h"

#include <algorithm>

namespace orv {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void ParametricTreeReader::onSetting(std::size_t number, std::string_view key, std::string_view value) {
    const std::size_t valueColumn = key.size() + 1;  // the "=" is at key.size() + 1, from 1
    // Only the position is kept; finish takes the value from settings. Both follow the last line
    // with the key, so they agree.
    if (key == "startingSymbol") {
        startLine_ = number;
        startColumn_ = valueColumn;
    } else if (key == kIgnoreKey) {
        ignoreLine_ = number;
        ignoreColumn_ = valueColumn;
    }
    if (!key.starts_with(kDefinePrefix)) return;
    std::string_view name = key.substr(kDefinePrefix.size());
    // Counts along with the blanks dropped in front: in "define  A=2" the name starts at column 9,
    // not 8.
    std::size_t nameColumn = kDefinePrefix.size() + 1;
    while (!name.empty() && isBlank(name.front())) {
        name.remove_prefix(1);
        ++nameColumn;
    }
    while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
    if (!isExpressionName(name)) {
        std::string message(1, '"');
        message.append(name).append("\" cannot name a constant: a letter or \"_\", then letters, digits and \"_\"");
        diagnostics_.push_back({number, nameColumn, false, std::move(message)});
        constantFailed_ = true;
        return;
    }
    ExpressionError error;
    // constants_ holds just the names defined on earlier lines here, so a constant cannot use
    // itself or a later one.
    const std::optional<double> constant = evaluateConstant(value, constants_, error);
    if (!constant) {
        diagnostics_.push_back({number, valueColumn + error.column, false, std::move(error.message)});
        // One failed constant makes finish withhold the whole grammar, even if no rule uses it.
        constantFailed_ = true;
        return;
    }
    if (constants_.count(std::string(name)) != 0) {
        diagnostics_.push_back({number, nameColumn, true,
                                "the constant \"" + std::string(name) + "\" is defined again; this value holds from here"});
    }
    constants_.insert_or_assign(std::string(name), *constant);
}

// The text is copied because it is parsed only in finish, when the scan's view of the line may be
// gone.
void ParametricTreeReader::onRule(const TreeRuleLine& rule) { rules_.push_back({rule.number, std::string(rule.text)}); }

ParametricReading ParametricTreeReader::finish(const TreeSettings& settings, std::uint64_t seed) {
    ParametricReading reading;
    auto grammar = std::make_shared<ParametricGrammar>();
    grammar->seed = seed;
    bool failed = constantFailed_;

    if (const auto ignore = settings.find(std::string(kIgnoreKey)); ignore != settings.end()) {
        for (std::size_t i = 0; i < ignore->second.size(); ++i) {
            const char c = ignore->second[i];
            if (isBlank(c)) continue;
            if (c == '[' || c == ']') {
                diagnostics_.push_back({ignoreLine_, ignoreColumn_ + i + 1, true,
                                        "brackets shape context matching and are never ignored"});
                continue;
            }
            // A plain char can be negative; the cast keeps the index within 0 to 255.
            grammar->ignored.set(static_cast<unsigned char>(c));
        }
    }

    for (const Line& line : rules_) {
        std::optional<ParametricRule> rule = parseParametricRule(line.text, line.number, &constants_, diagnostics_);
        if (rule) {
            grammar->rules.push_back(std::move(*rule));
        } else {
            // The loop goes on after a failure, so later bad rules are reported in the same run.
            failed = true;
        }
    }

    std::vector<ModuleTemplate> startModules;
    if (const auto start = settings.find("startingSymbol"); start != settings.end()) {
        ModuleTextError error;
        auto modules = readModuleTemplates(start->second, startColumn_, ExpressionScope{{}, &constants_}, error);
        std::optional<ModuleString> string;
        if (modules) string = parseModuleString(start->second, &constants_, error);
        if (!modules || !string) {
            // Template errors already count from the line's start, as startColumn_ was passed in;
            // module string errors count from the value, so it is added here.
            diagnostics_.push_back({startLine_, modules ? startColumn_ + error.column : error.column, false,
                                    "in the starting string: " + std::move(error.message)});
            failed = true;
        } else {
            startModules = std::move(*modules);
            reading.start = std::move(*string);
        }
    }
    if (!failed) {
        checkParameterCounts(grammar->rules, startModules.empty() ? nullptr : &startModules, startLine_,
                             diagnostics_);
        reading.grammar = std::move(grammar);
    }
    // Problems were found in the order settings, rules, starting string; a stable sort keeps that
    // order among those on one line.
    std::stable_sort(diagnostics_.begin(), diagnostics_.end(),
                     [](const GrammarDiagnostic& a, const GrammarDiagnostic& b) { return a.line < b.line; });
    reading.diagnostics = std::move(diagnostics_);
    return reading;
}

std::optional<std::string> firstGrammarError(const std::vector<GrammarDiagnostic>& diagnostics) {
    for (const GrammarDiagnostic& d : diagnostics) {
        // Warnings are passed over, so a file with nothing worse gives no error.
        if (!d.warning) {
            return "line " + std::to_string(d.line) + ", column " + std::to_string(d.column) + ": " + d.message;
        }
    }
    return std::nullopt;
}

}  // namespace orv
