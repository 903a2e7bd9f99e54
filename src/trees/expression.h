#pragma once
// Arithmetic of parametric rules: conditions and successor parameters. An
// expression is read once into a flat postfix program and then evaluated for
// every module a rule is tried on, with the module's parameters bound to the
// rule's formal names. Reading never recurses deeper than kMaxExpressionDepth
// and a program never holds more than kMaxExpressionNodes nodes, so no input
// can exhaust the stack or memory; evaluation is a loop over the program.
//
// Numbers are doubles. Trigonometric functions take and give degrees. Truth
// is 1 and falsehood 0; any non-zero value counts as true.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

inline constexpr std::size_t kMaxExpressionDepth = 64;     // nested parentheses, unary signs, powers
inline constexpr std::size_t kMaxExpressionNodes = 4096;   // numbers, names and operators of one expression

// Names defined in the file, replaced by their values when an expression is read.
using NamedConstants = std::unordered_map<std::string, double>;

// The names an expression may use: the rule's formal parameters, which become
// slots 0, 1, ... in the order given, and the file's constants.
struct ExpressionScope {
    std::span<const std::string> formals;
    const NamedConstants* constants = nullptr;
};

enum class ExpressionOp : std::uint8_t {
    Number, Formal,
    Negate, Not,
    Add, Subtract, Multiply, Divide, Power,
    Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual,
    AndJump,  // left operand false: it is the result, jump past the right one
    OrJump,   // left operand true: 1 is the result, jump past the right one
    Truth,    // the right operand of && or ||, as 0 or 1
    Sin, Cos, Tan, Asin, Acos, Atan, Sqrt, Abs, Floor, Ceil, Exp, Log, Min, Max,
};

struct ExpressionNode {
    ExpressionOp op = ExpressionOp::Number;
    std::uint32_t column = 0;  // from 1, in the text given to the reader, for messages
    std::uint32_t index = 0;   // Formal: the slot; AndJump/OrJump: the node to go on at
    double value = 0;          // Number
};

struct Expression {
    std::vector<ExpressionNode> program;  // postfix
    std::size_t stackNeeded = 0;
    bool usesFormals = false;  // false: the value is the same for every module
};

// Where reading stopped and why, as the end of a sentence: 'unknown name "q"'.
struct ExpressionError {
    std::size_t column = 0;  // from 1
    std::string message;
};

// Reads text[position...] as one expression and stops before the first
// character that cannot continue it (a ',' or ')' closing a parameter list,
// say), leaving position there. Columns count from columnBase + 1 at text[0].
// Unknown names and bounds are reported here, never at evaluation.
struct ExpressionReader {
    std::string_view text;
    std::size_t position = 0;
    std::size_t columnBase = 0;
    ExpressionScope scope;

    std::optional<Expression> read(ExpressionError& error);
};

// A whole text as one expression; anything left over is an error.
std::optional<Expression> parseExpression(std::string_view text, const ExpressionScope& scope,
                                          ExpressionError& error);

// Whether text can name a constant or a formal parameter: a letter or "_",
// then letters, digits and "_".
bool isExpressionName(std::string_view text);

// A named constant's value: an expression of the constants defined before it.
// Reading and evaluation problems come back as the error, with their column.
std::optional<double> evaluateConstant(std::string_view text, const NamedConstants& constants,
                                       ExpressionError& error);

// Why an evaluation gave no number. Every value computed on the way must be
// finite: a guard such as "x!=0 && 1/x>2" skips what it guards, so it is fine.
enum class EvaluationProblem : std::uint8_t { None, DivisionByZero, NotFinite };

struct Evaluation {
    double value = 0;
    EvaluationProblem problem = EvaluationProblem::None;
    std::uint32_t column = 0;  // of the operation that failed
};

// Evaluates with the formals bound to values (one per slot). stack is scratch
// space, reused between calls to spare allocations.
Evaluation evaluate(const Expression& expression, std::span<const double> formals, std::vector<double>& stack);

// "division by zero" or "a result that is not a finite number".
std::string_view describeEvaluationProblem(EvaluationProblem problem);

}  // namespace orv
