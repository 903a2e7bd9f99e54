#pragma once
// Strings of modules: a symbol with an optional parenthesised list of
// numbers, "A(1,0.5)B[+(30)F(2)]". A derived string can hold hundreds of
// millions of modules, so a module is one symbol byte and one count byte, and
// the numbers of all modules sit in one array, in string order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "trees/expression.h"

namespace orv {

// A module's parameter count is held in one byte.
inline constexpr std::size_t kMaxModuleParameters = 255;

struct ModuleString {
    std::string symbols;                         // one per module
    std::vector<std::uint8_t> parameterCounts;   // one per module
    std::vector<double> parameters;              // every module's, in order

    std::size_t size() const { return symbols.size(); }
    // What the string holds, parameters included: what the size cap measures.
    std::size_t bytes() const {
        return symbols.size() + parameterCounts.size() + parameters.size() * sizeof(double);
    }
    // Inline: a derivation step appends every module of the string it writes.
    void append(char symbol, std::span<const double> values) {
        symbols.push_back(symbol);
        parameterCounts.push_back(static_cast<std::uint8_t>(values.size()));
        if (values.size() == 1) {
            parameters.push_back(values.front());
        } else if (!values.empty()) {
            parameters.insert(parameters.end(), values.begin(), values.end());
        }
    }
    void clear();
    friend bool operator==(const ModuleString&, const ModuleString&) = default;
};

// A module string as the turtle reads it, without owning it. A plain tree
// string is one with no parameters at all: empty counts and numbers.
struct ModuleStringView {
    std::string_view symbols;
    std::span<const std::uint8_t> parameterCounts;  // one per symbol, or empty
    std::span<const double> parameters;

    ModuleStringView() = default;
    ModuleStringView(std::string_view plain) : symbols(plain) {}  // NOLINT: a plain string is such a view
    ModuleStringView(const std::string& plain) : symbols(plain) {}  // NOLINT
    ModuleStringView(const char* plain) : symbols(plain) {}  // NOLINT
    ModuleStringView(const ModuleString& string)  // NOLINT
        : symbols(string.symbols), parameterCounts(string.parameterCounts), parameters(string.parameters) {}
    ModuleStringView(std::string_view text, std::span<const std::uint8_t> counts, std::span<const double> values)
        : symbols(text), parameterCounts(counts), parameters(values) {}
};

// The string written back in its own notation, numbers in their shortest
// exact form: "A(1,0.5)B".
std::string moduleStringText(ModuleStringView string);

// A module of a successor (or of a starting string) before evaluation: its
// parameters are expressions.
struct ModuleTemplate {
    char symbol = 0;
    std::size_t column = 0;  // of the symbol
    std::vector<Expression> parameters;
};

struct ModuleTextError {
    std::size_t column = 0;  // from 1
    std::string message;
};

// Reads text as modules whose parameters are expressions in scope. Blanks
// between modules, and between a symbol and its "(", are skipped. Columns
// count from columnBase + 1 at text[0].
std::optional<std::vector<ModuleTemplate>> readModuleTemplates(std::string_view text, std::size_t columnBase,
                                                               const ExpressionScope& scope, ModuleTextError& error);

// A starting string: modules whose parameters are numbers or expressions of
// the file's constants, evaluated once here.
std::optional<ModuleString> parseModuleString(std::string_view text, const NamedConstants* constants,
                                              ModuleTextError& error);

}  // namespace orv
