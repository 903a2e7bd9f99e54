/*
 * Converts module strings between their written notation and the parallel arrays that hold them.
 * Reading takes two passes: the text is first split into templates whose parameters are parsed
 * expressions, then each expression is evaluated and the numbers are appended in string order.
 * Either pass stops at the first error, reporting its column and message through the caller's
 * error object and returning no value. Writing walks the symbols and counts once, taking numbers
 * from the shared array as it goes.
 */
#include "trees/module_string.h"

#include <charconv>

namespace orv {

void ModuleString::clear() {
    symbols.clear();
    parameterCounts.clear();
    parameters.clear();
}

std::string moduleStringText(ModuleStringView string) {
    std::string text;
    // A plain string's view has no counts, so they must not be indexed; its symbols are then
    // written without parentheses.
    const bool counted = string.parameterCounts.size() == string.symbols.size();
    std::size_t next = 0;
    for (std::size_t i = 0; i < string.symbols.size(); ++i) {
        text += string.symbols[i];
        const std::size_t count = counted ? string.parameterCounts[i] : 0;
        for (std::size_t k = 0; k < count && next < string.parameters.size(); ++k) {
            text += k == 0 ? '(' : ',';
            char digits[32];
            // With no precision given, to_chars writes the shortest digits that read back as the
            // same double, at most 24 characters, and no terminating null.
            const auto written = std::to_chars(digits, digits + sizeof digits, string.parameters[next++]);
            text.append(digits, written.ptr);
        }
        if (count > 0) text += ')';
    }
    return text;
}

namespace {

bool isModuleBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::vector<ModuleTemplate>> readModuleTemplates(std::string_view text, std::size_t columnBase,
                                                               const ExpressionScope& scope, ModuleTextError& error) {
    std::vector<ModuleTemplate> modules;
    const auto failAt = [&](std::size_t at, std::string message) {
        // Turns a zero-based offset into a column from 1: with columnBase 10, offset 3 is column
        // 14.
        error.column = columnBase + at + 1;
        error.message = std::move(message);
        return std::nullopt;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (isModuleBlank(c)) {
            ++at;
            continue;
        }
        // Parameter lists are consumed below along with their symbol, so one met here is stray:
        // "A(1)(2)" fails at column 5.
        if (c == '(' || c == ')' || c == ',') {
            return failAt(at, std::string("\"") + c + "\" without a module symbol before it");
        }
        ModuleTemplate module{c, columnBase + at + 1, {}};
        ++at;
        std::size_t open = at;
        while (open < text.size() && isModuleBlank(text[open])) ++open;
        if (open < text.size() && text[open] == '(') {
            ExpressionReader reader{text, open + 1, columnBase, scope};
            for (;;) {
                // Tested before each parameter is read, so a 256th is refused and the count still
                // fits the single byte that append() narrows it to.
                if (module.parameters.size() == kMaxModuleParameters) {
                    return failAt(reader.position, "a module has at most " + std::to_string(kMaxModuleParameters) +
                                                       " parameters");
                }
                ExpressionError expressionError;
                std::optional<Expression> parameter = reader.read(expressionError);
                if (!parameter) {
                    // Copied as it is, since the reader was given columnBase itself.
                    error.column = expressionError.column;
                    error.message = std::move(expressionError.message);
                    return std::nullopt;
                }
                module.parameters.push_back(std::move(*parameter));
                if (reader.position < text.size() && text[reader.position] == ',') {
                    ++reader.position;
                    continue;
                }
                if (reader.position < text.size() && text[reader.position] == ')') break;
                return failAt(reader.position, std::string("\",\" or \")\" expected in the parameters of \"") + c +
                                                   "\" opened at column " + std::to_string(columnBase + open + 1));
            }
            at = reader.position + 1;
        }
        modules.push_back(std::move(module));
    }
    return modules;
}

std::optional<ModuleString> parseModuleString(std::string_view text, const NamedConstants* constants,
                                              ModuleTextError& error) {
    const std::optional<std::vector<ModuleTemplate>> modules =
        readModuleTemplates(text, 0, ExpressionScope{{}, constants}, error);
    if (!modules) return std::nullopt;
    ModuleString string;
    std::vector<double> stack;
    std::vector<double> values;
    for (const ModuleTemplate& module : *modules) {
        values.clear();
        for (const Expression& parameter : module.parameters) {
            // No values are bound, because the scope above offers constants but no formals.
            const Evaluation evaluation = evaluate(parameter, {}, stack);
            if (evaluation.problem != EvaluationProblem::None) {
                error.column = evaluation.column;
                error.message = std::string(describeEvaluationProblem(evaluation.problem));
                return std::nullopt;
            }
            values.push_back(evaluation.value);
        }
        string.append(module.symbol, values);
    }
    return string;
}

}  // namespace orv
