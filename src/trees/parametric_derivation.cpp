#include "trees/parametric_derivation.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "trees/l_system.h"
#include "trees/occurrence_draw.h"

namespace orv {

namespace {

// A place in a module string: the module and where its parameters start.
struct ModuleCursor {
    std::size_t index = 0;
    std::size_t parameter = 0;
};

// Steps through the string that context matching may still take in this step.
struct ContextScanBudget {
    std::uint64_t left = 0;
    bool exhausted = false;
    bool take() {
        if (left == 0) {
            exhausted = true;
            return false;
        }
        --left;
        return true;
    }
};

bool sameShape(const ModuleString& string, std::size_t index, const FormalModule& module) {
    return string.symbols[index] == module.symbol && string.parameterCounts[index] == module.formals.size();
}

// Where the nearest context module of a module was found, kept while the
// module's rules are tried: each rule with a context would walk there again.
struct NeighbourMemo {
    std::size_t module = static_cast<std::size_t>(-1);  // none yet
    bool found = false;
    ModuleCursor cursor;

    // Moves `where` to the nearest context module of module `of`: seek walks
    // there (moving `where`) the first time, later rules take where it ended.
    template <typename Seek>
    bool find(std::size_t of, ModuleCursor& where, Seek&& seek) {
        if (module != of) {
            found = seek();
            module = of;
            cursor = where;
        }
        where = cursor;
        return found;
    }
};

// Walks left from the module at `at` along the path toward the root and
// matches the rule's left context, last module first. Fills where each
// context module's parameters are.
bool matchLeftContext(const ParametricRule& rule, const IgnoredSymbols& ignored, const ModuleString& string,
                      ModuleCursor at, std::vector<std::size_t>& parameterStarts, ContextScanBudget& budget,
                      NeighbourMemo& memo) {
    const std::vector<FormalModule>& context = rule.leftContext;
    parameterStarts.resize(context.size());
    ModuleCursor cursor = at;
    const auto stepBack = [&]() {
        if (cursor.index == 0 || !budget.take()) return false;
        --cursor.index;
        cursor.parameter -= string.parameterCounts[cursor.index];
        return true;
    };
    // The next module toward the root that is not ignored.
    const auto seek = [&]() {
        for (;;) {
            if (!stepBack()) return false;
            const char c = string.symbols[cursor.index];
            if (c == ']') {  // a complete branch: not on the path
                std::size_t depth = 1;
                while (depth > 0) {
                    if (!stepBack()) return false;
                    const char inside = string.symbols[cursor.index];
                    if (inside == ']') ++depth;
                    if (inside == '[') --depth;
                }
                continue;
            }
            if (c == '[' || ignored.test(static_cast<unsigned char>(c))) continue;
            return true;
        }
    };
    for (std::size_t k = context.size(); k-- > 0;) {
        // The nearest one does not depend on the rule.
        const bool found = k + 1 == context.size() ? memo.find(at.index, cursor, seek) : seek();
        if (!found) return false;
        if (!sameShape(string, cursor.index, context[k])) return false;
        parameterStarts[k] = cursor.parameter;
    }
    return true;
}

// Walks right from the module after `at` and matches the right context.
bool matchRightContext(const ParametricRule& rule, const IgnoredSymbols& ignored, const ModuleString& string,
                       ModuleCursor at, std::vector<std::size_t>& parameterStarts, ContextScanBudget& budget,
                       NeighbourMemo& memo) {
    const std::vector<FormalModule>& context = rule.rightContext;
    parameterStarts.resize(context.size());
    ModuleCursor cursor{at.index + 1, at.parameter + string.parameterCounts[at.index]};
    const std::size_t size = string.size();
    // Moves to the next module; false when the budget is spent.
    const auto stepOn = [&]() {
        cursor.parameter += string.parameterCounts[cursor.index];
        ++cursor.index;
        return budget.take();
    };
    // Moves to where a context module `wanted` must stand.
    const auto seek = [&](char wanted) {
        if (wanted == ']') {
            // Skip what is left of the branch the match is in, up to its "]".
            std::size_t depth = 0;
            for (;;) {
                if (cursor.index >= size) return false;
                const char c = string.symbols[cursor.index];
                if (c == ']') {
                    if (depth == 0) return true;
                    --depth;
                }
                if (c == '[') ++depth;
                if (!stepOn()) return false;
            }
        }
        for (;;) {
            if (cursor.index >= size) return false;
            const char c = string.symbols[cursor.index];
            if (c == '[' && wanted != '[') {  // a complete branch: off this axis
                std::size_t depth = 0;
                do {
                    if (cursor.index >= size) return false;
                    const char inside = string.symbols[cursor.index];
                    if (inside == '[') ++depth;
                    if (inside == ']') --depth;
                    if (!stepOn()) return false;
                } while (depth > 0);
                continue;
            }
            if (c != wanted && c != ']' && ignored.test(static_cast<unsigned char>(c))) {
                if (!stepOn()) return false;
                continue;
            }
            return true;
        }
    };
    for (std::size_t k = 0; k < context.size(); ++k) {
        const char wanted = context[k].symbol;
        // Where the first module is looked for does not depend on the rule,
        // unless that module is a bracket or an ignored symbol.
        const bool shared =
            k == 0 && wanted != '[' && wanted != ']' && !ignored.test(static_cast<unsigned char>(wanted));
        const auto seekWanted = [&] { return seek(wanted); };
        const bool found = shared ? memo.find(at.index, cursor, seekWanted) : seekWanted();
        if (!found) return false;
        if (!sameShape(string, cursor.index, context[k])) return false;
        parameterStarts[k] = cursor.parameter;
        if (k + 1 < context.size() && !stepOn()) return false;
    }
    return true;
}

// Scratch space for one step, kept between modules to spare allocations.
struct RewriteScratch {
    std::vector<double> bindings;  // the formals' values, gathered from the contexts
    std::span<const double> bound;    // the formals' values: bindings, or the module's own
    std::vector<double> stack;
    std::vector<std::size_t> leftStarts;
    std::vector<std::size_t> rightStarts;
    std::vector<std::pair<const ParametricRule*, std::uint64_t>> stochasticGroup;  // rule, weights up to it
    ContextScanBudget budget;
    NeighbourMemo left;
    NeighbourMemo right;
};

void appendParameters(const ModuleString& string, std::size_t start, std::size_t count, std::vector<double>& to) {
    to.insert(to.end(), string.parameters.begin() + static_cast<std::ptrdiff_t>(start),
              string.parameters.begin() + static_cast<std::ptrdiff_t>(start + count));
}

enum class RuleOutcome { NoMatch, Matched, Applied, Fault };

RuleOutcome faultOf(const ParametricRule& rule, const Evaluation& evaluation, EvaluationFault& fault) {
    fault.ruleLine = rule.line;
    fault.column = evaluation.column;
    fault.problem = evaluation.problem;
    return RuleOutcome::Fault;
}

// Whether the rule's predecessor, contexts and condition match the module at
// `at`; when they do, the scratch's bound values are the formals'.
RuleOutcome matchRule(const ParametricRule& rule, const IgnoredSymbols& ignored, const ModuleString& from,
                      ModuleCursor at, RewriteScratch& scratch, EvaluationFault& fault) {
    if (!sameShape(from, at.index, rule.predecessor)) return RuleOutcome::NoMatch;
    const bool contextsMatch =
        (rule.leftContext.empty() ||
         matchLeftContext(rule, ignored, from, at, scratch.leftStarts, scratch.budget, scratch.left)) &&
        (rule.rightContext.empty() ||
         matchRightContext(rule, ignored, from, at, scratch.rightStarts, scratch.budget, scratch.right));
    if (!contextsMatch) return RuleOutcome::NoMatch;
    if (rule.leftContext.empty() && rule.rightContext.empty()) {
        // The module's own numbers, in place: the string read from is not
        // written during the step.
        scratch.bound = std::span<const double>(from.parameters).subspan(at.parameter, rule.predecessor.formals.size());
    } else {
        std::vector<double>& bindings = scratch.bindings;
        bindings.clear();
        for (std::size_t k = 0; k < rule.leftContext.size(); ++k) {
            appendParameters(from, scratch.leftStarts[k], rule.leftContext[k].formals.size(), bindings);
        }
        appendParameters(from, at.parameter, rule.predecessor.formals.size(), bindings);
        for (std::size_t k = 0; k < rule.rightContext.size(); ++k) {
            appendParameters(from, scratch.rightStarts[k], rule.rightContext[k].formals.size(), bindings);
        }
        scratch.bound = bindings;
    }
    if (rule.condition) {
        const Evaluation holds = evaluate(*rule.condition, scratch.bound, scratch.stack);
        if (holds.problem != EvaluationProblem::None) return faultOf(rule, holds, fault);
        if (holds.value == 0) return RuleOutcome::NoMatch;
    }
    return RuleOutcome::Matched;
}

// Appends the successor of a matched rule, or nothing on a fault.
RuleOutcome applyRule(const ParametricRule& rule, ModuleString& to, RewriteScratch& scratch, EvaluationFault& fault) {
    // The successor's symbols and counts are the same every time; only its
    // numbers are worked out. A fault takes back what this rule wrote.
    const ModuleCursor before{to.size(), to.parameters.size()};
    to.symbols.append(rule.successorSymbols);
    to.parameterCounts.insert(to.parameterCounts.end(), rule.successorCounts.begin(), rule.successorCounts.end());
    for (const ModuleTemplate& module : rule.successor) {
        for (const Expression& parameter : module.parameters) {
            const Evaluation value = evaluate(parameter, scratch.bound, scratch.stack);
            if (value.problem != EvaluationProblem::None) {
                to.symbols.resize(before.index);
                to.parameterCounts.resize(before.index);
                to.parameters.resize(before.parameter);
                return faultOf(rule, value, fault);
            }
            to.parameters.push_back(value.value);
        }
    }
    return RuleOutcome::Applied;
}

// The rule a module takes, its successor appended to `to`. When the first
// rule that matches has a probability, every matching rule of the symbol that
// has one takes part (the first kMaxProductionsPerSymbol of them), each as
// often as its share of their sum; the draw depends only on the seed, the
// step and the module's position, as in stochastic files.
RuleOutcome rewriteModule(const std::vector<const ParametricRule*>& candidates, const ParametricGrammar& grammar,
                          const ModuleString& from, ModuleCursor at, std::uint64_t drawKey, ModuleString& to,
                          RewriteScratch& scratch, EvaluationFault& fault) {
    std::size_t first = 0;
    for (; first < candidates.size(); ++first) {
        const RuleOutcome outcome = matchRule(*candidates[first], grammar.ignored, from, at, scratch, fault);
        if (outcome == RuleOutcome::Fault) return outcome;
        if (outcome == RuleOutcome::Matched) break;
    }
    if (first == candidates.size()) return RuleOutcome::NoMatch;
    if (!candidates[first]->probability) return applyRule(*candidates[first], to, scratch, fault);

    std::vector<std::pair<const ParametricRule*, std::uint64_t>>& group = scratch.stochasticGroup;
    group.clear();
    std::uint64_t weightsUpTo = *candidates[first]->probability;
    group.emplace_back(candidates[first], weightsUpTo);
    for (std::size_t k = first + 1; k < candidates.size() && group.size() < kMaxProductionsPerSymbol; ++k) {
        const ParametricRule& rule = *candidates[k];
        if (!rule.probability) continue;
        const RuleOutcome outcome = matchRule(rule, grammar.ignored, from, at, scratch, fault);
        if (outcome == RuleOutcome::Fault) return outcome;
        if (outcome != RuleOutcome::Matched) continue;
        weightsUpTo += *rule.probability;
        group.emplace_back(&rule, weightsUpTo);
    }
    if (weightsUpTo == 0) return RuleOutcome::NoMatch;  // every share is nothing: the module stays
    const std::uint64_t point = weightedPoint(occurrenceDraw(drawKey, at.index), weightsUpTo);
    std::size_t chosen = 0;
    while (point >= group[chosen].second) ++chosen;
    // Matching again binds the chosen rule's formals; it cannot fail now.
    matchRule(*group[chosen].first, grammar.ignored, from, at, scratch, fault);
    return applyRule(*group[chosen].first, to, scratch, fault);
}

}  // namespace

bool rewriteParametricStep(const ParametricGrammar& grammar, const ModuleString& from, ModuleString& to,
                           std::size_t maxBytes, std::uint64_t step, ParametricDerivationRecord& record) {
    // Each symbol's rules, in file order.
    std::array<std::vector<const ParametricRule*>, 256> rulesOf;
    for (const ParametricRule& rule : grammar.rules) {
        rulesOf[static_cast<unsigned char>(rule.predecessor.symbol)].push_back(&rule);
    }
    to.clear();
    RewriteScratch scratch;
    scratch.budget.left = kContextScanStepsPerModule * from.size() + kContextScanSlack;
    const std::uint64_t drawKey = stepKey(grammar.seed, step);
    const auto hasRules = [&](std::size_t index) {
        return !rulesOf[static_cast<unsigned char>(from.symbols[index])].empty();
    };
    ModuleCursor at;
    for (; at.index < from.size(); at.parameter += from.parameterCounts[at.index], ++at.index) {
        if (!hasRules(at.index)) {
            // A run of modules that no rule rewrites (brackets, turns) is
            // copied whole; the loop's step then moves past its last module.
            std::size_t end = at.index + 1;
            std::size_t parameters = from.parameterCounts[at.index];
            for (; end < from.size() && !hasRules(end); ++end) parameters += from.parameterCounts[end];
            const auto first = static_cast<std::ptrdiff_t>(at.index);
            const auto last = static_cast<std::ptrdiff_t>(end);
            const auto firstParameter = static_cast<std::ptrdiff_t>(at.parameter);
            to.symbols.append(from.symbols, at.index, end - at.index);
            to.parameterCounts.insert(to.parameterCounts.end(), from.parameterCounts.begin() + first,
                                      from.parameterCounts.begin() + last);
            to.parameters.insert(to.parameters.end(), from.parameters.begin() + firstParameter,
                                 from.parameters.begin() + firstParameter + static_cast<std::ptrdiff_t>(parameters));
            if (to.bytes() > maxBytes) return false;
            at.parameter += parameters - from.parameterCounts[end - 1];
            at.index = end - 1;
            continue;
        }
        const auto& candidates = rulesOf[static_cast<unsigned char>(from.symbols[at.index])];
        EvaluationFault fault;
        const RuleOutcome outcome = rewriteModule(candidates, grammar, from, at, drawKey, to, scratch, fault);
        if (outcome == RuleOutcome::Fault) {
            ++record.faults;
            if (!record.firstFault) {
                fault.step = step;
                fault.module = at.index;
                record.firstFault = fault;
            }
        }
        if (scratch.budget.exhausted) {
            record.refusedForContextScan = true;
            return false;
        }
        if (outcome != RuleOutcome::Applied) {
            to.append(from.symbols[at.index],
                      std::span<const double>(from.parameters).subspan(at.parameter, from.parameterCounts[at.index]));
        }
        if (to.bytes() > maxBytes) return false;
    }
    return true;
}

ModuleString deriveParametric(const ParametricGrammar& grammar, ModuleString start, std::uint64_t steps,
                              std::size_t maxBytes, ParametricDerivationRecord& record,
                              const ParametricStepObserver& afterStep) {
    ModuleString current = std::move(start);
    ModuleString next;
    const bool stochastic = grammar.stochastic();
    for (std::uint64_t step = 1; step <= steps; ++step) {
        if (step > kMaxRewritingSteps) {
            record.refusedStep = step;
            record.refusedForSteps = true;
            break;
        }
        if (!rewriteParametricStep(grammar, current, next, maxBytes, step, record)) {
            record.refusedStep = step;
            break;
        }
        // Every later step would change nothing either, unless a choice is drawn.
        if (next == current && !stochastic) break;
        std::swap(current, next);
        record.stepsDone = step;
        if (afterStep) afterStep(current);
    }
    return current;
}

}  // namespace orv
