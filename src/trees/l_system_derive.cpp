#include <algorithm>
#include <array>
#include <bitset>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trees/l_system.h"
#include "trees/occurrence_draw.h"
#include "trees/parametric_derivation.h"

namespace orv {

// The derivation never builds the intermediate strings. Since rewriting is
// context-free, the string after k steps is the concatenation of the k-step
// expansions of the starting symbols, and the k-step expansion of a symbol is the
// concatenation of the (k-1)-step expansions of its production. The lengths of
// these expansions are computed step by step first, which finds the last step that
// stays within the size cap without allocating anything. Then the final string is
// written once: the first occurrence of each (symbol, step) expansion is built
// recursively, every later one is copied from that first occurrence. Nearly all
// bytes are thus written by large copies.

namespace {

using Lengths = std::array<std::uint64_t, 256>;
using SymbolSet = std::bitset<256>;

constexpr std::uint64_t kNotWritten = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturatingMulAdd(std::uint64_t sum, std::uint64_t count, std::uint64_t length,
                               std::uint64_t limit) {
    if (length != 0 && count > limit / length) return limit;
    return std::min(limit, sum + count * length);
}

std::string describeBytes(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

struct Expander {
    // Productions of the symbols that change under rewriting. A production equal to
    // its own symbol changes nothing and is treated as no production at all.
    std::array<std::string_view, 256> production{};
    std::array<bool, 256> rewrites{};
    // Per rewriting symbol: how often each distinct symbol occurs in its production.
    std::array<std::vector<std::pair<unsigned char, std::uint64_t>>, 256> symbolCounts;
    std::array<SymbolSet, 256> successors;  // symbols one step of each symbol can yield

    std::vector<Lengths> length;                      // [step][symbol]: length of the expansion
    std::vector<std::array<std::uint64_t, 256>> at;   // [step][symbol]: offset of its first copy
    std::string out;

    explicit Expander(const std::unordered_map<char, std::string>& rules) {
        for (const auto& [symbol, text] : rules) {
            const auto s = static_cast<unsigned char>(symbol);
            if (text.size() == 1 && text.front() == symbol) continue;
            production[s] = text;
            rewrites[s] = true;
            std::array<std::uint64_t, 256> counts{};
            for (const char c : text) ++counts[static_cast<unsigned char>(c)];
            for (unsigned d = 0; d < 256; ++d) {
                if (counts[d] == 0) continue;
                symbolCounts[s].emplace_back(static_cast<unsigned char>(d), counts[d]);
                successors[s].set(d);
            }
        }
        for (unsigned s = 0; s < 256; ++s) {
            if (!rewrites[s]) successors[s].set(s);
        }
    }

    void emit(unsigned char symbol, std::size_t step) {
        if (step == 0 || !rewrites[symbol]) {
            out.push_back(static_cast<char>(symbol));
            return;
        }
        const std::uint64_t size = length[step][symbol];
        if (size == 0) return;
        std::uint64_t& first = at[step][symbol];
        if (first != kNotWritten) {
            // The source lies wholly before the end, and the capacity was reserved,
            // so this copy never reallocates under itself.
            out.append(out.data() + first, size);
            return;
        }
        first = out.size();
        if (step == 1) {
            out.append(production[symbol]);
            return;
        }
        for (const char c : production[symbol]) emit(static_cast<unsigned char>(c), step - 1);
    }
};

// Stochastic productions: occurrences of one symbol expand differently, so no
// expansion can be copied and each step is written out in full, after a first
// pass that adds up its length without writing anything. Both passes draw the
// same choices, which depend only on the seed, the step and the position.
class StochasticStepper {
public:
    explicit StochasticStepper(const LSystem& system) : system_(system) {
        for (const auto& [symbol, text] : system.rules) {
            const auto s = static_cast<unsigned char>(symbol);
            single_[s] = &text;
            changes_[s] = !(text.size() == 1 && text.front() == symbol);
            successors_[s] = symbolsOf(text);
        }
        for (const auto& [symbol, productions] : system.stochasticRules) {
            const auto s = static_cast<unsigned char>(symbol);
            many_[s] = &productions;
            for (const StochasticProduction& p : productions) {
                changes_[s] = changes_[s] || !(p.production.size() == 1 && p.production.front() == symbol);
                manySuccessors_[s].push_back(symbolsOf(p.production));
            }
        }
        for (unsigned s = 0; s < 256; ++s) {
            if (!single_[s] && !many_[s]) successors_[s].set(s);
        }
    }

    bool changesAny(const SymbolSet& present) const {
        for (unsigned s = 0; s < 256; ++s) {
            if (present[s] && changes_[s]) return true;
        }
        return false;
    }

    // The length of the string after step, or the first length past limit.
    std::uint64_t lengthAfter(const std::string& text, std::uint64_t step, std::uint64_t limit) const {
        const std::uint64_t key = stepKey(system_.seed, step);
        std::uint64_t total = 0;
        for (std::size_t position = 0; position < text.size() && total <= limit; ++position) {
            total += expansion(text, key, position).size();
        }
        return total;
    }

    // Writes the string after step, of the given length, into next; returns
    // the symbols it holds.
    SymbolSet write(const std::string& text, std::uint64_t step, std::uint64_t length, std::string& next) const {
        const std::uint64_t key = stepKey(system_.seed, step);
        next.resize(length);
        char* out = next.data();
        SymbolSet reached;
        for (std::size_t position = 0; position < text.size(); ++position) {
            const auto s = static_cast<unsigned char>(text[position]);
            if (many_[s]) {
                const std::size_t chosen = productionForDraw(*many_[s], occurrenceDraw(key, position));
                const std::string& production = (*many_[s])[chosen].production;
                out = std::copy(production.begin(), production.end(), out);
                reached |= manySuccessors_[s][chosen];
            } else {
                if (single_[s]) {
                    out = std::copy(single_[s]->begin(), single_[s]->end(), out);
                } else {
                    *out++ = text[position];
                }
                reached |= successors_[s];
            }
        }
        return reached;
    }

private:
    static SymbolSet symbolsOf(std::string_view text) {
        SymbolSet set;
        for (const char c : text) set.set(static_cast<unsigned char>(c));
        return set;
    }

    std::string_view expansion(const std::string& text, std::uint64_t key, std::size_t position) const {
        const auto s = static_cast<unsigned char>(text[position]);
        if (many_[s]) return (*many_[s])[productionForDraw(*many_[s], occurrenceDraw(key, position))].production;
        if (single_[s]) return *single_[s];
        return std::string_view(text).substr(position, 1);
    }

    const LSystem& system_;
    std::array<const std::string*, 256> single_{};
    std::array<const StochasticProductions*, 256> many_{};
    std::array<bool, 256> changes_{};
    std::array<SymbolSet, 256> successors_;
    std::array<std::vector<SymbolSet>, 256> manySuccessors_;
};

void refuseForSteps(std::uint64_t asked, std::uint64_t steps, std::uint64_t k, std::ostream& log,
                    DerivationRecord* record) {
    if (record) record->refusedStep = k;
    log << "Tree rewriting is limited to " << kMaxRewritingSteps << " steps that change the string; keeping "
        << "the string of step " << steps << " of " << asked << "." << std::endl;
}

void refuseForSize(std::uint64_t asked, std::uint64_t steps, std::uint64_t k, std::size_t maxBytes,
                   std::ostream& log, DerivationRecord* record) {
    if (record) {
        record->refusedStep = k;
        record->refusedForSize = true;
    }
    log << "Tree string would exceed " << describeBytes(maxBytes) << " at rewriting step " << k << " of " << asked
        << "; keeping the string of step " << steps << "." << std::endl;
}

void deriveStochastic(LSystem& system, std::size_t maxBytes, std::ostream& log, DerivationRecord* record) {
    const StochasticStepper stepper(system);
    SymbolSet present;
    for (const char c : system.current) present.set(static_cast<unsigned char>(c));
    if (record) {
        *record = DerivationRecord{};
        record->lengths.push_back(system.current.size());
        record->occurred = present;
    }
    std::uint64_t steps = 0;
    for (std::uint64_t k = 1; k <= system.iterations; ++k) {
        if (!stepper.changesAny(present)) break;  // every further step gives the same string
        if (k > kMaxRewritingSteps) {
            refuseForSteps(system.iterations, steps, k, log, record);
            break;
        }
        const std::uint64_t step = system.stepsDone + 1;
        const std::uint64_t length = stepper.lengthAfter(system.current, step, maxBytes);
        if (length > maxBytes) {
            refuseForSize(system.iterations, steps, k, maxBytes, log, record);
            break;
        }
        std::string next;
        present = stepper.write(system.current, step, length, next);
        system.current = std::move(next);
        system.stepsDone = step;
        steps = k;
        if (record) {
            record->lengths.push_back(length);
            record->occurred |= present;
        }
    }
}

// Parametric rules: each step is written out in full by the grammar's
// rewriting, which also bounds the step's size and its context matching.
void deriveParametricSystem(LSystem& system, std::size_t maxBytes, std::ostream& log, DerivationRecord* record) {
    // The system's seed decides, as for stochastic files: a tool may have set
    // another than the file's.
    std::optional<ParametricGrammar> reseeded;
    if (system.parametric->seed != system.seed) {
        reseeded = *system.parametric;
        reseeded->seed = system.seed;
    }
    const ParametricGrammar& grammar = reseeded ? *reseeded : *system.parametric;
    const auto symbolsOf = [](const std::string& text) {
        SymbolSet present;
        for (const char c : text) present.set(static_cast<unsigned char>(c));
        return present;
    };
    ParametricStepObserver afterStep;
    if (record) {
        *record = DerivationRecord{};
        record->lengths.push_back(system.current.size());
        record->occurred = symbolsOf(system.current);
        afterStep = [&](const ModuleString& string) {
            record->lengths.push_back(string.size());
            record->occurred |= symbolsOf(string.symbols);
        };
    }
    ParametricDerivationRecord account;
    ModuleString derived =
        deriveParametric(grammar, system.takeModules(), system.iterations, maxBytes, account, afterStep);
    const std::uint64_t steps = account.stepsDone;
    system.stepsDone += steps;
    if (account.refusedForSteps) {
        refuseForSteps(system.iterations, steps, account.refusedStep, log, record);
    } else if (account.refusedForContextScan) {
        if (record) record->refusedStep = account.refusedStep;
        log << "Tree rewriting step " << account.refusedStep << " of " << system.iterations
            << " steps over more modules while matching contexts than the limit allows; keeping the "
            << "string of step " << steps << "." << std::endl;
    } else if (account.refusedStep != 0) {
        refuseForSize(system.iterations, steps, account.refusedStep, maxBytes, log, record);
    }
    if (account.firstFault) {
        const EvaluationFault& fault = *account.firstFault;
        log << "Tree rule on line " << fault.ruleLine << ", column " << fault.column << ": "
            << describeEvaluationProblem(fault.problem) << " at rewriting step " << fault.step << " (module "
            << fault.module + 1 << "); the rule was not applied there, and " << account.faults
            << (account.faults == 1 ? " module was kept as it was." : " modules were kept as they were.")
            << std::endl;
    }
    system.current = std::move(derived.symbols);
    system.parameterCounts = std::move(derived.parameterCounts);
    system.parameters = std::move(derived.parameters);
}

}  // namespace

void LSystem::derive(std::size_t maxBytes, std::ostream& log, DerivationRecord* record) {
    if (parametric) {
        deriveParametricSystem(*this, maxBytes, log, record);
        return;
    }
    if (!stochasticRules.empty()) {
        deriveStochastic(*this, maxBytes, log, record);
        return;
    }
    Expander ex(rules);
    const std::uint64_t limit =
        std::min<std::uint64_t>(maxBytes, std::numeric_limits<std::uint64_t>::max() / 2) + 1;

    Lengths startCount{};
    SymbolSet present;
    for (const char c : current) {
        const auto s = static_cast<unsigned char>(c);
        ++startCount[s];
        present.set(s);
    }

    Lengths ones;
    ones.fill(1);
    ex.length.push_back(ones);
    if (record) {
        *record = DerivationRecord{};
        record->lengths.push_back(current.size());
        record->occurred = present;
    }

    std::uint64_t steps = 0;
    for (std::uint64_t k = 1; k <= iterations; ++k) {
        bool anyRewrites = false;
        for (unsigned s = 0; s < 256 && !anyRewrites; ++s) anyRewrites = present[s] && ex.rewrites[s];
        if (!anyRewrites) break;  // every further step gives the same string

        if (k > kMaxRewritingSteps) {
            refuseForSteps(iterations, steps, k, log, record);
            break;
        }

        const Lengths& previous = ex.length.back();
        Lengths next;
        for (unsigned s = 0; s < 256; ++s) {
            if (!ex.rewrites[s]) {
                next[s] = 1;
                continue;
            }
            std::uint64_t sum = 0;
            for (const auto& [d, count] : ex.symbolCounts[s]) sum = saturatingMulAdd(sum, count, previous[d], limit);
            next[s] = sum;
        }
        std::uint64_t total = 0;
        for (unsigned s = 0; s < 256; ++s) {
            if (startCount[s] != 0) total = saturatingMulAdd(total, startCount[s], next[s], limit);
        }
        if (total > maxBytes) {
            refuseForSize(iterations, steps, k, maxBytes, log, record);
            break;
        }

        SymbolSet reached;
        for (unsigned s = 0; s < 256; ++s) {
            if (present[s]) reached |= ex.successors[s];
        }
        present = reached;
        ex.length.push_back(next);
        steps = k;
        if (record) {
            record->lengths.push_back(total);
            record->occurred |= present;
        }
    }
    if (steps == 0) return;
    stepsDone += steps;

    std::array<std::uint64_t, 256> unwritten;
    unwritten.fill(kNotWritten);
    ex.at.assign(steps + 1, unwritten);
    std::uint64_t total = 0;
    for (unsigned s = 0; s < 256; ++s) total += startCount[s] * ex.length[steps][s];
    ex.out.reserve(total);
    for (const char c : current) ex.emit(static_cast<unsigned char>(c), steps);
    current = std::move(ex.out);
}

}  // namespace orv
