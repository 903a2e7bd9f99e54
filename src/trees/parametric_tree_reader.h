#pragma once
// The rule reader's part for a file that sets grammar=parametric: its named
// constants, ignore set, starting string and rule lines, read into a grammar.
// Lines are collected while the file is scanned and read once the scan is
// over, so a rule may come before the constants and settings it uses.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trees/expression.h"
#include "trees/module_string.h"
#include "trees/parametric_rule.h"
#include "trees/tree_config_text.h"

namespace orv {

struct ParametricReading {
    // Null when a rule line, a constant or the starting string could not be
    // read: the built-in tree is grown instead, as for a plain file's bad rule.
    std::shared_ptr<const ParametricGrammar> grammar;
    ModuleString start;
    // Every error and warning, in line order; an error's line was not used.
    std::vector<GrammarDiagnostic> diagnostics;
};

class ParametricTreeReader {
public:
    // In the scan's order: every setting line, then every rule line.
    void onSetting(std::size_t number, std::string_view key, std::string_view value);
    void onRule(const TreeRuleLine& rule);

    // After the scan: reads the rules with every constant known. settings are
    // the scan's (the last value of a key wins).
    ParametricReading finish(const TreeSettings& settings, std::uint64_t seed);

private:
    struct Line {
        std::size_t number;
        std::string text;
    };
    NamedConstants constants_;
    std::vector<GrammarDiagnostic> diagnostics_;
    std::vector<Line> rules_;
    std::size_t startLine_ = 0;     // of the last startingSymbol setting
    std::size_t startColumn_ = 0;   // of its value's first character, less one
    std::size_t ignoreLine_ = 0;
    std::size_t ignoreColumn_ = 0;
    bool constantFailed_ = false;
};

// The first error among diagnostics as the demo prints it, or nothing:
// 'line 4, column 12: unknown name "q"'.
std::optional<std::string> firstGrammarError(const std::vector<GrammarDiagnostic>& diagnostics);

}  // namespace orv
