#pragma once
// Parametric, context-sensitive rules in the classic notation:
//   left < pred(formals) > right : condition -> successor
// Each of left, right and the condition is optional ("*" as a condition also
// means none). The predecessor is one module; the contexts are modules with
// formal names; the condition and the successor's parameters are expressions
// of all those names and of the file's constants. The right context may hold
// brackets (it may look into a branch); the left one may not (it follows the
// path toward the root).
//
// A probability right after the arrow makes a rule stochastic:
//   A(x) : x>1 ->(0.3) F(x)A(x-1)
// A successor never starts with "(", so it cannot be taken for parameters.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trees/expression.h"
#include "trees/module_string.h"
#include "trees/tree_config_text.h"

namespace orv {

// A module of a predecessor or a context: a symbol and the names its
// parameters take. It matches a module with the same symbol and as many
// parameters.
struct FormalModule {
    char symbol = 0;
    std::size_t column = 0;
    std::vector<std::string> formals;
};

struct ParametricRule {
    std::size_t line = 0;
    std::vector<FormalModule> leftContext;
    FormalModule predecessor;
    std::vector<FormalModule> rightContext;
    std::optional<Expression> condition;
    std::vector<ModuleTemplate> successor;
    // The successor's symbols and parameter counts, one per module, as the
    // string they are appended to holds them.
    std::string successorSymbols;
    std::vector<std::uint8_t> successorCounts;
    std::optional<std::uint64_t> probability;  // in billionths, as stochastic files hold them
    // Expressions see the formals in reading order: the left context's, the
    // predecessor's, then the right context's.
    std::size_t formalCount = 0;
};

// Reads one rule line. A line that cannot be read gives no rule and one error;
// a rule that can never apply (a condition that is constant false) is read
// with a warning.
std::optional<ParametricRule> parseParametricRule(std::string_view text, std::size_t line,
                                                  const NamedConstants* constants,
                                                  std::vector<GrammarDiagnostic>& diagnostics);

// Symbols skipped while contexts are matched (the turtle's turns, say).
// Brackets shape the matching and are never skipped as ignored.
using IgnoredSymbols = std::bitset<256>;

// A grammar read into plain data: what one derivation step needs.
struct ParametricGrammar {
    std::vector<ParametricRule> rules;  // in file order: the first that applies wins
    IgnoredSymbols ignored;
    std::uint64_t seed = kDefaultSeed;  // of the stochastic choices

    // Whether a rule has a probability: the seed then picks the tree.
    bool stochastic() const {
        for (const ParametricRule& rule : rules) {
            if (rule.probability) return true;
        }
        return false;
    }
};

// Warnings for modules whose symbol has rules, none of which takes that many
// parameters, in every successor and, when given, in the starting string's
// modules (as readModuleTemplates gives them) on startLine. Such a module is
// only ever copied.
void checkParameterCounts(const std::vector<ParametricRule>& rules, const std::vector<ModuleTemplate>* start,
                          std::size_t startLine, std::vector<GrammarDiagnostic>& diagnostics);

}  // namespace orv
