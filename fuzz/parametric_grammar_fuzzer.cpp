// Arbitrary bytes as a parametric grammar: the first line is the starting
// string, the second the ignored symbols, every further line a rule. Each
// line is also read as an expression and evaluated. The derivation runs a
// few steps under a small size cap; its string must keep its shape, hold only
// finite numbers and read back from its own text to the same modules.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "trees/expression.h"
#include "trees/module_string.h"
#include "trees/parametric_derivation.h"
#include "trees/parametric_rule.h"

namespace {

constexpr std::size_t kMaxBytes = 4096;
constexpr std::uint64_t kSteps = 6;

// Aborts instead of returning an error, so the fuzzer records the input as a crash; unlike assert,
// it also works in builds with NDEBUG.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Parameters lie in one flat list, and each module's count says how many of them are its own:
// counts 2, 0, 1 need exactly three values. A wrong sum would leave values without a module or
// modules without values.
void checkShape(const orv::ModuleString& string) {
    std::size_t parameters = 0;
    check(string.parameterCounts.size() == string.symbols.size(), "a count per module");
    for (const std::uint8_t count : string.parameterCounts) parameters += count;
    check(parameters == string.parameters.size(), "the counts add up to the parameters");
    for (const double value : string.parameters) check(std::isfinite(value), "only finite parameters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    // The <= gives even an empty input one empty line, so lines[0] below always exists. A text
    // that ends in a newline gets an empty last line, and without a newline npos is clamped to the
    // text's size.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const orv::NamedConstants constants = {{"R", 1.5}, {"N", 3}};
    const std::vector<std::string> formals = {"x", "y"};
    std::vector<double> stack;
    for (const std::string_view line : lines) {
        orv::ExpressionError error;
        if (const auto expression = orv::parseExpression(line, {formals, &constants}, error)) {
            check(expression->program.size() <= orv::kMaxExpressionNodes, "programs stay bounded");
            const orv::Evaluation result = orv::evaluate(*expression, std::vector<double>{0, -2.5}, stack);
            check(result.problem != orv::EvaluationProblem::None || std::isfinite(result.value),
                  "a value without a problem is finite");
        } else {
            // Columns count from 1 and may lie one past the end, so an empty line allows only
            // column 1.
            check(error.column >= 1 && error.column <= line.size() + 1, "errors name a column of the line");
        }
    }

    orv::ModuleTextError startError;
    const auto start = orv::parseModuleString(lines[0], &constants, startError);
    // Leaves only after the expression checks, so an input with an unreadable start still
    // exercises that parser.
    if (!start) return 0;
    checkShape(*start);
    orv::ParametricGrammar grammar;
    grammar.seed = size;  // any seed will do; this one varies with the input
    if (lines.size() > 1) {
        // A plain char may be negative for bytes above 127; the cast keeps the index within 0 to
        // 255.
        for (const char c : lines[1]) grammar.ignored.set(static_cast<unsigned char>(c));
    }
    std::vector<orv::GrammarDiagnostic> diagnostics;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::size_t before = diagnostics.size();
        auto rule = orv::parseParametricRule(lines[i], i + 1, &constants, diagnostics);
        check(rule.has_value() || diagnostics.size() == before + 1, "a rejected rule has one error");
        for (std::size_t d = before; d < diagnostics.size(); ++d) {
            check(diagnostics[d].line == i + 1 && diagnostics[d].column >= 1 &&
                      diagnostics[d].column <= lines[i].size() + 1,
                  "diagnostics name the line and a column of it");
        }
        if (rule) grammar.rules.push_back(std::move(*rule));
    }
    // Runs once the accepted rules are all collected; what it adds to diagnostics is not held to
    // the line and column checks above.
    orv::checkParameterCounts(grammar.rules, nullptr, 1, diagnostics);

    orv::ParametricDerivationRecord record;
    const orv::ModuleString derived = orv::deriveParametric(grammar, *start, kSteps, kMaxBytes, record);
    checkShape(derived);
    // A start already above the cap may keep its size: 5000 bytes against 4096 makes the bound
    // 5000.
    check(derived.bytes() <= std::max(kMaxBytes, start->bytes()), "the derivation stays within its cap");
    check(record.stepsDone <= kSteps, "no more steps than asked");
    check(!record.firstFault || record.faults > 0, "a first fault is counted");

    orv::ModuleTextError again;
    // No constants are passed here, so the text must write parameters out as numbers, not as R or
    // N.
    const auto reread = orv::parseModuleString(orv::moduleStringText(derived), nullptr, again);
    check(reread && *reread == derived, "the string reads back from its text");
    return 0;
}
