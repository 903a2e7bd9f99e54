/*
 * Translates arithmetic text into a flat postfix program and runs it on a stack of doubles. The
 * parser emits a node once its operands have been emitted and tracks the stack height as it goes,
 * so evaluate can size its stack beforehand. Logical operators become jumps that skip their right
 * side. ExpressionReader::read stops at the first character it cannot use and leaves the position
 * there, whereas parseExpression insists on the whole text. Nodes carry their column, so a problem
 * found during evaluation can still point into the source.
 */
#include "trees/expression.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <system_error>

namespace orv {

namespace {

// One table of priorities drives the whole reader. An operator binds its
// right operand while the next operator's left priority is above its right
// one; "^" has a right priority below its left one, so it groups to the right.
struct BinaryOperator {
    std::string_view token;
    ExpressionOp op;
    int left;
    int right;
};
// Two-character tokens first, so that "<=" is not read as "<".
constexpr BinaryOperator kBinaryOperators[] = {
    {"||", ExpressionOp::OrJump, 1, 1},         {"&&", ExpressionOp::AndJump, 2, 2},
    {"==", ExpressionOp::Equal, 3, 3},          {"!=", ExpressionOp::NotEqual, 3, 3},
    {"<=", ExpressionOp::LessOrEqual, 4, 4},    {">=", ExpressionOp::GreaterOrEqual, 4, 4},
    {"<", ExpressionOp::Less, 4, 4},            {">", ExpressionOp::Greater, 4, 4},
    {"+", ExpressionOp::Add, 5, 5},             {"-", ExpressionOp::Subtract, 5, 5},
    {"*", ExpressionOp::Multiply, 6, 6},        {"/", ExpressionOp::Divide, 6, 6},
    {"^", ExpressionOp::Power, 10, 9},
};
// Unary minus and "!" bind tighter than "*" and looser than "^": -2^2 is -4.
constexpr int kUnaryPriority = 8;

// The arity is exact: min and max take two arguments, no more.
struct ExpressionFunction {
    std::string_view name;
    ExpressionOp op;
    std::size_t arity;
};
constexpr ExpressionFunction kExpressionFunctions[] = {
    {"sin", ExpressionOp::Sin, 1},     {"cos", ExpressionOp::Cos, 1},     {"tan", ExpressionOp::Tan, 1},
    {"asin", ExpressionOp::Asin, 1},   {"acos", ExpressionOp::Acos, 1},   {"atan", ExpressionOp::Atan, 1},
    {"sqrt", ExpressionOp::Sqrt, 1},   {"abs", ExpressionOp::Abs, 1},     {"floor", ExpressionOp::Floor, 1},
    {"ceil", ExpressionOp::Ceil, 1},   {"exp", ExpressionOp::Exp, 1},     {"log", ExpressionOp::Log, 1},
    {"min", ExpressionOp::Min, 2},     {"max", ExpressionOp::Max, 2},
};

// Angles are in degrees: sin, cos and tan convert their argument, and the inverse functions
// convert their result.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Plain ASCII ranges, so the outcome depends neither on the locale nor on whether char is signed.
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNamePart(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isExpressionDigit(char c) { return c >= '0' && c <= '9'; }

// The reader's state for one expression. Every call of subexpression() counts
// one level against kMaxExpressionDepth, the only recursion there is.
class ExpressionParser {
public:
    // Keeps references to both arguments, which must outlive the parser. Reading moves the
    // caller's position.
    ExpressionParser(ExpressionReader& reader, ExpressionError& error) : reader_(reader), error_(error) {}

    std::optional<Expression> run() {
        if (!subexpression(0)) return std::nullopt;
        // Takes trailing blanks too, so the caller finds the position at the end or at a character
        // that does not belong to the expression.
        skipBlanks();
        return std::move(result_);
    }

private:
    ExpressionReader& reader_;
    ExpressionError& error_;
    Expression result_;
    std::size_t depth_ = 0;
    std::size_t height_ = 0;  // values on the evaluation stack at this point of the program

    std::string_view text() const { return reader_.text; }
    std::size_t& position() { return reader_.position; }
    bool atEnd() const { return reader_.position >= reader_.text.size(); }
    // Yields a null character at the end, which lets the scanning loops and comparisons do without
    // bounds checks of their own.
    char peek() const { return atEnd() ? '\0' : reader_.text[reader_.position]; }
    // Columns count from 1 and are shifted by the reader's columnBase.
    std::uint32_t columnAt(std::size_t position) const {
        return static_cast<std::uint32_t>(reader_.columnBase + position + 1);
    }

    void skipBlanks() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t')) ++position();
    }

    // Returns false so that callers can report and give up in one statement.
    bool fail(std::size_t at, std::string message) {
        error_.column = columnAt(at);
        error_.message = std::move(message);
        return false;
    }

    // heightChange is the node's net effect on the stack: +1 for a value, 0 for a unary operation,
    // -1 for a binary one. The highest level reached becomes stackNeeded, which evaluate relies on
    // instead of checking each push, so a wrong change here would let it write past its stack.
    bool emit(ExpressionOp op, std::size_t at, int heightChange, double value = 0, std::uint32_t index = 0) {
        if (result_.program.size() >= kMaxExpressionNodes) {
            return fail(at, "expression longer than " + std::to_string(kMaxExpressionNodes) + " terms");
        }
        result_.program.push_back({op, columnAt(at), index, value});
        height_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(height_) + heightChange);
        if (height_ > result_.stackNeeded) result_.stackNeeded = height_;
        return true;
    }

    // Only looks, without moving the position. The first match in the table wins, hence the
    // importance of its order; at the end of the text nothing matches.
    const BinaryOperator* binaryOperatorHere() const {
        const std::string_view rest = text().substr(reader_.position);
        for (const BinaryOperator& candidate : kBinaryOperators) {
            if (rest.starts_with(candidate.token)) return &candidate;
        }
        return nullptr;
    }

    // Reads one operand, then absorbs operators while their left priority exceeds limit. In 8-3-2
    // the right side of the first minus is read with limit 5, so the second minus (5) ends it and
    // the result is (8-3)-2 = 3. In 2^3^2 the right side has limit 9, so the second "^" (10) is
    // absorbed and the result is 2^9 = 512.
    bool subexpression(int limit) {
        skipBlanks();
        // Bounds the recursion, and with it the call stack, for input such as a long run of "(" or
        // "-". The level is given back only on success, since a failure ends the whole parse.
        if (++depth_ > kMaxExpressionDepth) {
            return fail(position(), "expression nested deeper than " + std::to_string(kMaxExpressionDepth) + " levels");
        }
        const std::size_t start = position();
        if (peek() == '-' || peek() == '!') {
            const ExpressionOp op = peek() == '-' ? ExpressionOp::Negate : ExpressionOp::Not;
            ++position();
            // The operator is emitted after its operand. In -2*3 the operand stops before "*" (6
            // is not above 8), so the product is (-2)*3.
            if (!subexpression(kUnaryPriority) || !emit(op, start, 0)) return false;
        } else if (!simple()) {
            return false;
        }
        for (;;) {
            skipBlanks();
            const BinaryOperator* binary = binaryOperatorHere();
            if (binary == nullptr || binary->left <= limit) break;
            const std::size_t at = position();
            position() += binary->token.size();
            const bool shortCircuit = binary->op == ExpressionOp::AndJump || binary->op == ExpressionOp::OrJump;
            std::size_t jump = 0;
            if (shortCircuit) {
                jump = result_.program.size();
                // The jump goes between the operands. Its -1 describes the path that falls through
                // and discards the left value; when the jump is taken, that value stays as the
                // result. Both paths thus meet with one value on the stack.
                if (!emit(binary->op, at, -1)) return false;
            }
            if (!subexpression(binary->right)) return false;
            if (shortCircuit) {
                // Reduces the right operand to 1 or 0, so 5 && 3 gives 1 rather than 3.
                if (!emit(ExpressionOp::Truth, at, 0)) return false;
                // The target is known only now, just past Truth. For "0 && 1/0" the jump is node 1
                // and Truth node 5, so the index becomes 6 and the division is never run.
                result_.program[jump].index = static_cast<std::uint32_t>(result_.program.size());
            } else if (!emit(binary->op, at, -1)) {
                return false;
            }
        }
        --depth_;
        return true;
    }

    bool simple() {
        const std::size_t start = position();
        const char c = peek();
        // One character of look-ahead accepts ".5" as a number while a lone "." is refused.
        const char next = start + 1 < text().size() ? text()[start + 1] : '\0';
        if (isExpressionDigit(c) || (c == '.' && isExpressionDigit(next))) return number();
        if (isNameStart(c)) return name();
        if (c == '(') {
            ++position();
            if (!subexpression(0)) return false;
            skipBlanks();
            // The message names the opening bracket's column, as the closing one may be missing
            // far from it.
            if (peek() != ')') return fail(position(), "\")\" expected to close the \"(\" at column " +
                                                           std::to_string(columnAt(start)));
            ++position();
            return true;
        }
        // The end needs its own message, because c is then the null character.
        if (atEnd()) return fail(start, "expression expected, found the end");
        return fail(start, std::string("expression expected, found \"") + c + "\"");
    }

    bool number() {
        const std::size_t start = position();
        while (isExpressionDigit(peek())) ++position();
        if (peek() == '.') {
            ++position();
            while (isExpressionDigit(peek())) ++position();
        }
        // An exponent is taken only if a digit follows, after an optional sign. In "2e+x" the
        // number is 2 and the position stays at the "e", which parseExpression then reports as
        // unexpected.
        if (peek() == 'e' || peek() == 'E') {
            std::size_t exponent = position() + 1;
            if (exponent < text().size() && (text()[exponent] == '+' || text()[exponent] == '-')) ++exponent;
            if (exponent < text().size() && isExpressionDigit(text()[exponent])) {
                position() = exponent;
                while (isExpressionDigit(peek())) ++position();
            }
        }
        const std::string_view digits = text().substr(start, position() - start);
        double value = 0;
        // from_chars ignores the locale, so the decimal separator is a point everywhere. A literal
        // such as 1e999 is refused here, which is why evaluation can take literals as finite.
        const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (status != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
            return fail(start, "the number \"" + std::string(digits) + "\" is out of range");
        }
        return emit(ExpressionOp::Number, start, 1, value);
    }

    bool name() {
        const std::size_t start = position();
        while (isNamePart(peek())) ++position();
        const std::string_view word = text().substr(start, position() - start);
        const std::size_t afterName = position();
        // Blanks may stand between a function's name and its bracket. A name without a bracket is
        // never taken as a function, so a formal may be called "min".
        skipBlanks();
        if (peek() == '(') return call(word, start);
        position() = afterName;
        const auto& formals = reader_.scope.formals;
        // Formals come first, so a formal hides a constant of the same name; if formals repeat,
        // the lowest slot wins.
        for (std::size_t slot = 0; slot < formals.size(); ++slot) {
            if (formals[slot] == word) {
                result_.usesFormals = true;
                return emit(ExpressionOp::Formal, start, 1, 0, static_cast<std::uint32_t>(slot));
            }
        }
        if (const NamedConstants* constants = reader_.scope.constants) {
            if (const auto it = constants->find(std::string(word)); it != constants->end()) {
                // The constant's value is copied into the program, so later changes to the table
                // do not affect an expression already parsed.
                return emit(ExpressionOp::Number, start, 1, it->second);
            }
        }
        return fail(start, "unknown name \"" + std::string(word) + "\"");
    }

    bool call(std::string_view word, std::size_t start) {
        const ExpressionFunction* function = nullptr;
        for (const ExpressionFunction& candidate : kExpressionFunctions) {
            if (candidate.name == word) function = &candidate;
        }
        // Checked before the arguments, so an unknown function is reported ahead of errors inside
        // its brackets.
        if (function == nullptr) return fail(start, "unknown function \"" + std::string(word) + "\"");
        ++position();  // "("
        std::size_t arguments = 0;
        skipBlanks();
        // An empty list is let through to the arity check, so "sin()" is told that it takes 1
        // argument, not 0.
        if (peek() != ')') {
            for (;;) {
                if (!subexpression(0)) return false;
                ++arguments;
                skipBlanks();
                // After a comma another argument is required: "max(1,)" fails in subexpression at
                // the bracket.
                if (peek() != ',') break;
                ++position();
            }
        }
        if (peek() != ')') {
            return fail(position(), "\")\" or \",\" expected in the arguments of " + std::string(word));
        }
        ++position();
        if (arguments != function->arity) {
            return fail(start, std::string(word) + " takes " + std::to_string(function->arity) +
                                   (function->arity == 1 ? " argument, not " : " arguments, not ") +
                                   std::to_string(arguments));
        }
        // The arguments give way to one result: a change of 0 for sin and -1 for min.
        return emit(function->op, start, 1 - static_cast<int>(arguments));
    }
};

double radiansToDegrees(double radians) { return radians / kRadiansPerDegree; }

}  // namespace

std::optional<Expression> ExpressionReader::read(ExpressionError& error) {
    return ExpressionParser(*this, error).run();
}

std::optional<Expression> parseExpression(std::string_view text, const ExpressionScope& scope,
                                          ExpressionError& error) {
    ExpressionReader reader{text, 0, 0, scope};
    std::optional<Expression> expression = reader.read(error);
    // The reader accepts a valid beginning, so leftovers have to be refused here: "2 3" fails at
    // column 3.
    if (expression && reader.position < text.size()) {
        error.column = reader.position + 1;
        error.message = "unexpected \"" + std::string(1, text[reader.position]) + "\" after the expression";
        return std::nullopt;
    }
    return expression;
}

// Applies the same character rules as the parser's name(), so a name accepted here is one it can
// read whole. An empty text is refused.
bool isExpressionName(std::string_view text) {
    if (text.empty() || !isNameStart(text.front())) return false;
    for (const char c : text) {
        if (!isNamePart(c)) return false;
    }
    return true;
}

std::optional<double> evaluateConstant(std::string_view text, const NamedConstants& constants,
                                       ExpressionError& error) {
    // The scope has no formals, so a name missing from constants already fails as unknown during
    // parsing.
    const std::optional<Expression> expression = parseExpression(text, {{}, &constants}, error);
    if (!expression) return std::nullopt;
    std::vector<double> stack;
    const Evaluation result = evaluate(*expression, {}, stack);
    if (result.problem != EvaluationProblem::None) {
        error.column = result.column;
        error.message = std::string(describeEvaluationProblem(result.problem));
        return std::nullopt;
    }
    return result.value;
}

// The caller supplies the stack so that its memory can be reused between calls; its contents on
// entry do not matter. A formal without a supplied value counts as 0.
Evaluation evaluate(const Expression& expression, std::span<const double> formals, std::vector<double>& stack) {
    // Most successor parameters are a number or a formal alone ("F(50)",
    // "A(x)"); those need no stack. A number read is finite, and so is a formal.
    if (expression.program.size() == 1) {
        const ExpressionNode& only = expression.program.front();
        if (only.op == ExpressionOp::Number) return {only.value, EvaluationProblem::None, 0};
        if (only.op == ExpressionOp::Formal) {
            return {only.index < formals.size() ? formals[only.index] : 0, EvaluationProblem::None, 0};
        }
    }
    // Grows but never shrinks, so one stack can serve expressions of different sizes. From here on
    // pushes are not checked.
    if (stack.size() < expression.stackNeeded) stack.resize(expression.stackNeeded);
    double* const values = stack.data();
    std::size_t top = 0;  // values in use
    const std::vector<ExpressionNode>& program = expression.program;
    for (std::size_t pc = 0; pc < program.size(); ++pc) {
        const ExpressionNode& node = program[pc];
        // With nothing on the stack this refers to slot 0 merely to be valid; the first node of a
        // parsed program pushes a value and does not use it.
        double& a = values[top == 0 ? 0 : top - 1];  // the top value, an operation's only or right operand
        switch (node.op) {
            // These cases use continue to pass over the finite check below, because they cannot
            // turn finite values into anything else.
            case ExpressionOp::Number: values[top++] = node.value; continue;
            case ExpressionOp::Formal: values[top++] = node.index < formals.size() ? formals[node.index] : 0; continue;
            case ExpressionOp::Negate: a = -a; continue;
            case ExpressionOp::Not: a = a == 0 ? 1 : 0; continue;
            case ExpressionOp::Truth: a = a != 0 ? 1 : 0; continue;
            case ExpressionOp::AndJump:
                if (a == 0) {
                    // One less than the target, because the loop's increment follows. The 0 on top
                    // stays as the result.
                    pc = node.index - 1;
                } else {
                    // The left value has done its work; the right operand takes its slot and
                    // decides the result.
                    --top;
                }
                continue;
            case ExpressionOp::OrJump:
                if (a != 0) {
                    // The left value may be any nonzero number, so it is reduced to 1, as Truth
                    // does for the right side.
                    a = 1;
                    pc = node.index - 1;
                } else {
                    --top;
                }
                continue;
            case ExpressionOp::Sin: a = std::sin(a * kRadiansPerDegree); break;
            case ExpressionOp::Cos: a = std::cos(a * kRadiansPerDegree); break;
            case ExpressionOp::Tan: a = std::tan(a * kRadiansPerDegree); break;
            case ExpressionOp::Asin: a = radiansToDegrees(std::asin(a)); break;
            case ExpressionOp::Acos: a = radiansToDegrees(std::acos(a)); break;
            case ExpressionOp::Atan: a = radiansToDegrees(std::atan(a)); break;
            case ExpressionOp::Sqrt: a = std::sqrt(a); break;
            case ExpressionOp::Abs: a = std::fabs(a); break;
            case ExpressionOp::Floor: a = std::floor(a); break;
            case ExpressionOp::Ceil: a = std::ceil(a); break;
            case ExpressionOp::Exp: a = std::exp(a); break;
            case ExpressionOp::Log: a = std::log(a); break;
            default: {
                // Two operands: the left one below the top.
                const double right = values[--top];
                // The result overwrites the left operand, so two values become one without a push.
                double& left = values[top - 1];
                switch (node.op) {
                    case ExpressionOp::Add: left = left + right; break;
                    case ExpressionOp::Subtract: left = left - right; break;
                    case ExpressionOp::Multiply: left = left * right; break;
                    case ExpressionOp::Divide:
                        // Tested before dividing so that it gets its own message; 1/0 would
                        // otherwise be reported as not finite. Negative zero compares equal to 0
                        // and is caught too.
                        if (right == 0) return {0, EvaluationProblem::DivisionByZero, node.column};
                        left = left / right;
                        break;
                    // A negative base with a fractional exponent gives NaN, which the check below
                    // reports.
                    case ExpressionOp::Power: left = std::pow(left, right); break;
                    case ExpressionOp::Less: left = left < right ? 1 : 0; break;
                    case ExpressionOp::LessOrEqual: left = left <= right ? 1 : 0; break;
                    case ExpressionOp::Greater: left = left > right ? 1 : 0; break;
                    case ExpressionOp::GreaterOrEqual: left = left >= right ? 1 : 0; break;
                    // Exact comparison without tolerance: 0.1 + 0.2 == 0.3 gives 0.
                    case ExpressionOp::Equal: left = left == right ? 1 : 0; break;
                    case ExpressionOp::NotEqual: left = left != right ? 1 : 0; break;
                    case ExpressionOp::Min: left = std::fmin(left, right); break;
                    case ExpressionOp::Max: left = std::fmax(left, right); break;
                    default: break;
                }
                break;
            }
        }
        // Stops at the first operation that yields NaN or infinity, such as sqrt(-1), log(0) or
        // exp(1000), and reports that node's column. Given finite formals, later comparisons
        // therefore never see a NaN.
        if (!std::isfinite(values[top - 1])) return {0, EvaluationProblem::NotFinite, node.column};
    }
    return {top == 0 ? 0 : values[top - 1], EvaluationProblem::None, 0};
}

// The texts are phrases without a position; evaluateConstant stores the column next to them.
std::string_view describeEvaluationProblem(EvaluationProblem problem) {
    switch (problem) {
        case EvaluationProblem::DivisionByZero: return "division by zero";
        case EvaluationProblem::NotFinite: return "a result that is not a finite number";
        case EvaluationProblem::None: break;
    }
    return "no problem";
}

}  // namespace orv
