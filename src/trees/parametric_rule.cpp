/*
 * Turns one rule line into a rule by first locating its separators, then reading the stretches
 * between them. The order matters: the names gathered from the contexts and the predecessor form
 * the scope in which the condition and the successor are read. Positions count from 0 over the
 * whole line and reported columns from 1, hence the "- 1" wherever a stored column goes back into
 * a report. The first failure ends the line with one error and no rule. A separate pass over
 * finished rules compares the parameter counts of the modules they write with those the rules
 * take.
 */
#include "trees/parametric_rule.h"

#include <array>
#include <bitset>

namespace orv {

namespace {

bool isRuleBlank(char c) { return c == ' ' || c == '\t'; }
// Plain ASCII ranges, so the current locale has no say in what a name may hold.
bool isFormalNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isFormalNamePart(char c) { return isFormalNameStart(c) || (c >= '0' && c <= '9'); }

// The reading of one rule line; every failure names its column.
class RuleLineReader {
public:
    // Holds the text as a view and the diagnostics by reference, so both must outlive the reader.
    RuleLineReader(std::string_view text, std::size_t line, const NamedConstants* constants,
                   std::vector<GrammarDiagnostic>& diagnostics)
        : text_(text), line_(line), constants_(constants), diagnostics_(diagnostics) {}

    std::optional<ParametricRule> read() {
        // The first "->" splits the line; the scan below and the condition stay before it, so
        // neither can run into the successor.
        const std::size_t arrow = text_.find("->");
        if (arrow == std::string_view::npos) return fail(0, "a rule needs \"->\"");
        ParametricRule rule;
        rule.line = line_;

        // The condition starts at the first ":" outside a parameter list.
        std::size_t colon = std::string_view::npos;
        std::size_t lessThan = std::string_view::npos;
        std::size_t greaterThan = std::string_view::npos;
        int open = 0;
        // Stops at the first ":" so that comparisons in the condition are not taken for context
        // marks. In "B(y) < A(x) > C : x>1 -> A(x-1)" it finds "<" at 5, ">" at 12 and ":" at 16,
        // and never looks at the ">" at 19.
        for (std::size_t i = 0; i < arrow && colon == std::string_view::npos; ++i) {
            const char c = text_[i];
            if (c == '(') ++open;
            if (c == ')') --open;
            if (open != 0) continue;
            if (c == ':') colon = i;
            if (c == '<') {
                if (lessThan != std::string_view::npos) {
                    return fail(i, "a second \"<\": a rule has one left context");
                }
                if (greaterThan != std::string_view::npos) return fail(i, "\"<\" after \">\"");
                lessThan = i;
            }
            if (c == '>') {
                if (greaterThan != std::string_view::npos) {
                    return fail(i, "a second \">\": a rule has one right context");
                }
                greaterThan = i;
            }
        }
        // Without a mark the stretch reaches to the next boundary: in the example above the
        // predecessor lies in [6, 12) and the right context in [13, 16); with neither mark nor
        // condition the predecessor takes everything up to the arrow.
        const std::size_t headEnd = colon == std::string_view::npos ? arrow : colon;
        const std::size_t predecessorStart = lessThan == std::string_view::npos ? 0 : lessThan + 1;
        const std::size_t predecessorEnd = greaterThan == std::string_view::npos ? headEnd : greaterThan;

        if (lessThan != std::string_view::npos) {
            if (!readFormalModules(0, lessThan, rule.leftContext)) return std::nullopt;
            // A written "<" promises a context, so an empty one is an error, unlike a rule without
            // "<", whose leftContext simply stays empty.
            if (rule.leftContext.empty()) return fail(lessThan, "a left context expected before \"<\"");
            for (const FormalModule& module : rule.leftContext) {
                if (module.symbol == '[' || module.symbol == ']') {
                    return fail(module.column - 1,
                                "a left context follows the path toward the root and holds no brackets");
                }
            }
        }
        std::vector<FormalModule> predecessor;
        if (!readFormalModules(predecessorStart, predecessorEnd, predecessor)) return std::nullopt;
        if (predecessor.size() != 1) {
            // Points at the second module when there are too many, or at the start of the stretch
            // when there is none.
            return fail(predecessor.empty() ? predecessorStart : predecessor[1].column - 1,
                        "a rule rewrites exactly one module");
        }
        rule.predecessor = std::move(predecessor.front());
        if (greaterThan != std::string_view::npos) {
            if (!readFormalModules(greaterThan + 1, headEnd, rule.rightContext)) return std::nullopt;
            if (rule.rightContext.empty()) return fail(greaterThan, "a right context expected after \">\"");
        }

        std::vector<std::string> formals;
        // Names must be unique across both contexts and the predecessor together, since
        // expressions see them as one list. Pushing each name before the next is compared also
        // catches a repeat within one module, as in "A(x,x)".
        const auto addFormals = [&](const FormalModule& module) {
            for (const std::string& name : module.formals) {
                for (const std::string& earlier : formals) {
                    if (earlier == name) {
                        fail(module.column - 1, "the name \"" + name + "\" is given twice");
                        return false;
                    }
                }
                formals.push_back(name);
            }
            return true;
        };
        // Left context, predecessor, right context: this order fixes each name's place in the
        // list, so whoever supplies the values must keep to it.
        for (const FormalModule& module : rule.leftContext) {
            if (!addFormals(module)) return std::nullopt;
        }
        if (!addFormals(rule.predecessor)) return std::nullopt;
        for (const FormalModule& module : rule.rightContext) {
            if (!addFormals(module)) return std::nullopt;
        }
        rule.formalCount = formals.size();
        const ExpressionScope scope{formals, constants_};

        if (colon != std::string_view::npos && !readCondition(colon + 1, arrow, scope, rule)) return std::nullopt;

        // Steps over the two characters of "->"; readProbability moves this on only if a
        // probability follows.
        std::size_t successorStart = arrow + 2;
        if (!readProbability(successorStart, rule)) return std::nullopt;
        ModuleTextError successorError;
        // The reader gets only the tail of the line, and successorStart with it so that its
        // columns still refer to the whole line.
        auto successor = readModuleTemplates(text_.substr(successorStart), successorStart, scope, successorError);
        if (!successor) return fail(successorError.column - 1, std::move(successorError.message));
        rule.successor = std::move(*successor);
        // Both strings of data grow by one entry per module, so index i in successorSymbols and
        // successorCounts means the same module.
        for (const ModuleTemplate& module : rule.successor) {
            rule.successorSymbols += module.symbol;
            rule.successorCounts.push_back(static_cast<std::uint8_t>(module.parameters.size()));
        }
        // Only a rule read whole is warned about: a rejected one has its error alone.
        if (neverHoldsAt_) warn(*neverHoldsAt_, "the condition can never hold: the rule never applies");
        return rule;
    }

private:
    std::string_view text_;
    std::size_t line_;
    const NamedConstants* constants_;
    std::vector<GrammarDiagnostic>& diagnostics_;
    std::optional<std::size_t> neverHoldsAt_;  // a constant false condition's position

    // Returns nullopt so that read() can report and leave in one statement; the helpers that
    // return bool ignore it and return false, which read() passes on without a second error.
    std::nullopt_t fail(std::size_t at, std::string message) {
        diagnostics_.push_back({line_, at + 1, false, std::move(message)});
        return std::nullopt;
    }

    void warn(std::size_t at, std::string message) {
        diagnostics_.push_back({line_, at + 1, true, std::move(message)});
    }

    // Modules with formal names in text_[from, to).
    bool readFormalModules(std::size_t from, std::size_t to, std::vector<FormalModule>& modules) {
        // Outside a parameter list, any character but a blank or one of the four refused below is
        // a symbol, brackets included; read() bars those from the left context afterwards.
        std::size_t at = from;
        while (at < to) {
            const char c = text_[at];
            if (isRuleBlank(c)) {
                ++at;
                continue;
            }
            if (c == '(' || c == ')' || c == ',' || c == ':') {
                fail(at, std::string("\"") + c + "\" without a module symbol before it");
                return false;
            }
            FormalModule module{c, at + 1, {}};
            ++at;
            // Looks past blanks without moving `at`, so "A (x)" reads as "A(x)", while for a bare
            // symbol the outer loop goes on right behind it.
            std::size_t open = at;
            while (open < to && isRuleBlank(text_[open])) ++open;
            if (open < to && text_[open] == '(') {
                at = open + 1;
                for (;;) {
                    while (at < to && isRuleBlank(text_[at])) ++at;
                    // A name is required after "(" and after every ",", so "A()" and "A(x,)" are
                    // both refused; a module without parameters is written without parentheses.
                    if (at >= to || !isFormalNameStart(text_[at])) {
                        fail(at, std::string("a parameter name expected in the parameters of \"") + c + "\"");
                        return false;
                    }
                    const std::size_t nameStart = at;
                    while (at < to && isFormalNamePart(text_[at])) ++at;
                    // Checked before the name is added, so the list never grows past the limit and
                    // the error points at the first name too many.
                    if (module.formals.size() == kMaxModuleParameters) {
                        fail(nameStart, "a module has at most " + std::to_string(kMaxModuleParameters) + " parameters");
                        return false;
                    }
                    module.formals.emplace_back(text_.substr(nameStart, at - nameStart));
                    while (at < to && isRuleBlank(text_[at])) ++at;
                    if (at < to && text_[at] == ',') {
                        ++at;
                        continue;
                    }
                    if (at < to && text_[at] == ')') break;
                    fail(at, std::string("\",\" or \")\" expected in the parameters of \"") + c + "\"");
                    return false;
                }
                ++at;
            }
            modules.push_back(std::move(module));
        }
        return true;
    }

    // "(0.3)" right after the arrow, read as a stochastic file reads the
    // probability after its symbol; moves successorStart past it.
    bool readProbability(std::size_t& successorStart, ParametricRule& rule) {
        std::size_t open = successorStart;
        while (open < text_.size() && isRuleBlank(text_[open])) ++open;
        if (open >= text_.size() || text_[open] != '(') return true;
        const std::size_t close = text_.find(')', open);
        if (close == std::string_view::npos) {
            fail(open, "\")\" expected to close the probability");
            return false;
        }
        std::string_view written = text_.substr(open + 1, close - open - 1);
        while (!written.empty() && isRuleBlank(written.front())) written.remove_prefix(1);
        while (!written.empty() && isRuleBlank(written.back())) written.remove_suffix(1);
        // Rebuilds the form the stochastic reader expects, so both kinds of file share one set of
        // number rules. For "A(x) : x>1 ->(0.3) F(x)", open is 13 and close 17, the text passed on
        // is "A(0.3)", and the successor starts at 18.
        const std::string asAfterSymbol = std::string(1, rule.predecessor.symbol) + "(" + std::string(written) + ")";
        const StochasticPredecessor read = readStochasticPredecessor(asAfterSymbol);
        if (read.problem != PredecessorProblem::None) {
            fail(open + 1, describePredecessorProblem(read.problem, asAfterSymbol));
            return false;
        }
        rule.probability = read.probability;
        successorStart = close + 1;
        return true;
    }

    // Reads the text between ":" and the arrow. A lone "*" succeeds and leaves rule.condition
    // empty, just as if no ":" had been written.
    bool readCondition(std::size_t from, std::size_t to, const ExpressionScope& scope, ParametricRule& rule) {
        const std::string_view part = text_.substr(from, to - from);
        const std::size_t first = part.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            fail(to, "a condition expected after \":\"");
            return false;
        }
        const std::size_t last = part.find_last_not_of(" \t");
        if (part.substr(first, last - first + 1) == "*") return true;
        ExpressionReader reader{part, first, from, scope};
        ExpressionError error;
        std::optional<Expression> condition = reader.read(error);
        if (!condition) {
            fail(error.column - 1, std::move(error.message));
            return false;
        }
        // The expression may end before its text does; anything left over is an error rather than
        // being silently dropped.
        if (reader.position < part.size()) {
            fail(from + reader.position,
                 "unexpected \"" + std::string(1, part[reader.position]) + "\" in the condition");
            return false;
        }
        // A condition that uses no formal has the same value for every module, so it is evaluated
        // once here, with no values given. A fault rejects the rule now instead of at every match;
        // a zero, as from "1-1", is only noted, because the successor may still fail.
        if (!condition->usesFormals) {
            std::vector<double> stack;
            const Evaluation constant = evaluate(*condition, {}, stack);
            if (constant.problem != EvaluationProblem::None) {
                fail(constant.column - 1, "the condition gives " +
                                              std::string(describeEvaluationProblem(constant.problem)));
                return false;
            }
            if (constant.value == 0) neverHoldsAt_ = from + first;
        }
        rule.condition = std::move(condition);
        return true;
    }
};

}  // namespace

std::optional<ParametricRule> parseParametricRule(std::string_view text, std::size_t line,
                                                  const NamedConstants* constants,
                                                  std::vector<GrammarDiagnostic>& diagnostics) {
    // A fresh reader for each line keeps neverHoldsAt_ from carrying over, as nothing resets it.
    return RuleLineReader(text, line, constants, diagnostics).read();
}

void checkParameterCounts(const std::vector<ParametricRule>& rules, const std::vector<ModuleTemplate>* start,
                          std::size_t startLine, std::vector<GrammarDiagnostic>& diagnostics) {
    // Parameter counts each symbol's rules take, as bits (a count above 63
    // shares the last bit: rare enough to warn about less exactly).
    std::array<std::uint64_t, 256> taken{};
    // Tells a symbol without rules from one whose rules take other counts; without it every symbol
    // that has no rule would draw a warning.
    std::bitset<256> hasRule;
    const auto countBit = [](std::size_t count) { return std::uint64_t{1} << (count < 63 ? count : 63); };
    // All rules are gathered before any successor is checked, since a successor may use a symbol
    // whose rule comes later in the file.
    for (const ParametricRule& rule : rules) {
        // char may be signed, and a negative value would index outside the 256 entries.
        const auto symbol = static_cast<unsigned char>(rule.predecessor.symbol);
        hasRule.set(symbol);
        taken[symbol] |= countBit(rule.predecessor.formals.size());
    }
    const auto check = [&](const std::vector<ModuleTemplate>& modules, std::size_t line) {
        for (const ModuleTemplate& module : modules) {
            const auto symbol = static_cast<unsigned char>(module.symbol);
            // With rules A(x) and A(x,y), taken holds binary 110; a plain "A" gives bit 001,
            // shares nothing with it and is warned about, while "A(1)" gives 010 and passes.
            if (!hasRule.test(symbol) || (taken[symbol] & countBit(module.parameters.size())) != 0) continue;
            const std::size_t count = module.parameters.size();
            diagnostics.push_back({line, module.column, true,
                                   std::string("\"") + module.symbol + "\" has " + std::to_string(count) +
                                       (count == 1 ? " parameter" : " parameters") + " here, and no rule for \"" +
                                       module.symbol + "\" takes " + std::to_string(count) +
                                       ": this module is never rewritten"});
        }
    };
    if (start != nullptr) check(*start, startLine);
    for (const ParametricRule& rule : rules) check(rule.successor, rule.line);
}

}  // namespace orv
