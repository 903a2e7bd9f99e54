#pragma once
// Parallel rewriting of a module string by a parametric grammar. For every
// module, the first rule in file order whose predecessor, contexts and
// condition match is applied; a module no rule matches is copied.
//
// Contexts in a bracketed string: the left context is looked for along the
// path toward the root, stepping out of the module's own branch at "[" and
// over complete branches "[...]"; the right context goes on along the module's
// own axis, stepping over complete branches, unless it holds a "[" itself, in
// which case it enters the branch there, and a "]" in it skips to the end of
// the branch it is in. Ignored symbols are stepped over on both sides.
//
// A rule with a probability is stochastic: when it is the first that matches,
// every matching rule of the symbol with a probability takes part, each as
// often as its share of their sum, drawn from the grammar's seed, the step and
// the module's position, so the same seed gives the same string everywhere.
//
// Evaluation faults (division by zero, a value that is not finite): the rule
// is not applied and the module is copied unchanged, whatever rules follow,
// so no such number ever reaches the string and the file's rule order keeps
// its meaning. The first fault is kept for the caller to report once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "trees/expression.h"
#include "trees/module_string.h"
#include "trees/parametric_rule.h"

namespace orv {

// Finding a context can mean stepping over many branches or ignored symbols
// ("[A][A][A]...", each A looking left past all the branches before it), so a
// step may take this many steps through the string per module of the string
// before it, plus kContextScanSlack, and is refused beyond that. A tree's
// contexts lie a few branches away; only a string built to defeat the
// matching comes near.
inline constexpr std::uint64_t kContextScanStepsPerModule = 64;
inline constexpr std::uint64_t kContextScanSlack = std::uint64_t{1} << 24;

struct EvaluationFault {
    std::size_t ruleLine = 0;
    std::size_t column = 0;       // of the operation, on the rule's line
    std::uint64_t step = 0;       // from 1
    std::size_t module = 0;       // its position in the string before the step, from 0
    EvaluationProblem problem = EvaluationProblem::None;
};

struct ParametricDerivationRecord {
    std::uint64_t stepsDone = 0;
    std::optional<EvaluationFault> firstFault;
    std::uint64_t faults = 0;     // modules copied because of one
    // Set when a step was refused: the one that would have passed the size cap
    // or, when refusedForContextScan, the context matching budget, or, when
    // refusedForSteps, the step past kMaxRewritingSteps.
    std::uint64_t refusedStep = 0;
    bool refusedForContextScan = false;
    bool refusedForSteps = false;
};

// Called after each step kept, with the string it made.
using ParametricStepObserver = std::function<void(const ModuleString&)>;

// One parallel step from `from` into `to` (replaced). Returns false, leaving
// `to` partly written, when `to` would pass maxBytes or context matching
// would pass its budget (the record says which). step (from 1) only labels
// faults.
bool rewriteParametricStep(const ParametricGrammar& grammar, const ModuleString& from, ModuleString& to,
                           std::size_t maxBytes, std::uint64_t step, ParametricDerivationRecord& record);

// Up to `steps` steps from start, bounded like the context-free derivation:
// before a step that would pass maxBytes or the context matching budget, or
// past kMaxRewritingSteps steps, it stops and keeps the string reached;
// without stochastic rules it stops early once a step changes nothing.
// stepsDone counts the steps kept; afterStep, when given, sees each of them.
ModuleString deriveParametric(const ParametricGrammar& grammar, ModuleString start, std::uint64_t steps,
                              std::size_t maxBytes, ParametricDerivationRecord& record,
                              const ParametricStepObserver& afterStep = {});

}  // namespace orv
