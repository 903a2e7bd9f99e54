/*
 * Checks the arithmetic expressions used in rules and constants: text is parsed into an
 * expression, which is then evaluated against a list of values. evaluateText carries out both
 * halves for the value and fault tables, while the syntax table calls parseExpression alone, since
 * it expects no expression back. Names resolve against two shared tables, x and y by position and
 * R and half by value. Columns are counted from 1 throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "trees/expression.h"

namespace orv {
namespace {

const std::vector<std::string> kFormals = {"x", "y"};
const NamedConstants kConstants = {{"R", 1.5}, {"half", 0.5}};

// formals holds the values in the order of kFormals, so {2, 3} means x = 2 and y = 3. A text that
// does not parse fails the test here and yields a default Evaluation, so the empty optional is not
// dereferenced.
Evaluation evaluateText(const std::string& text, std::vector<double> formals) {
    ExpressionError error;
    const std::optional<Expression> expression = parseExpression(text, {kFormals, &kConstants}, error);
    EXPECT_TRUE(expression) << text << ": column " << error.column << ": " << error.message;
    if (!expression) return {};
    std::vector<double> stack;
    return evaluate(*expression, formals, stack);
}

struct ValueCase {
    const char* text;
    double expected;
};

TEST(Expression, EvaluatesWithPrecedenceFunctionsInDegreesAndBoundNames) {
    // Several rows pin down grouping: 2^3^2 is 2^(3^2) = 512 and not 64, -2^2 is -(2^2), 1 || 0 &&
    // 0 is 1 because && binds tighter, and 1 < 2 == 1 compares the result of 1 < 2 with 1.
    const ValueCase cases[] = {
        {"1+2*3", 7},           {"(1+2)*3", 9},          {"10-4-3", 3},          {"8/4/2", 1},
        {"2^3^2", 512},         {"-2^2", -4},            {"2^-1", 0.5},          {"--3", 3},
        {"1<2 && 2<1", 0},      {"1<2 || 2<1", 1},       {"1 || 0 && 0", 1},     {"!0", 1},
        {"!(3)", 0},            {"1+1==2", 1},           {"3 != 3", 0},          {"2<=2", 1},
        {"2>=3", 0},            {"3>2", 1},              {"1 < 2 == 1", 1},      {"-1 < 0", 1},
        {"sin(30)", 0.5},       {"cos(60)", 0.5},        {"tan(45)", 1},         {"asin(0.5)", 30},
        {"acos(0.5)", 60},      {"atan(1)", 45},         {"sqrt(16)", 4},        {"abs(-3)", 3},
        {"floor(-1.5)", -2},    {"ceil(1.2)", 2},        {"min(3, 2)", 2},       {"max(3,2)", 3},
        {"exp(0)", 1},          {"log(exp(2))", 2},      {".5+1e3+2.5E-1", 1000.75},
        {" x * y + x ", 8},     {"R*2 + half", 3.5},     {"x^y", 8},             {"y-x-1", 0},
    };
    for (const ValueCase& c : cases) {
        const Evaluation result = evaluateText(c.text, {2, 3});
        EXPECT_EQ(result.problem, EvaluationProblem::None) << c.text;
        EXPECT_NEAR(result.value, c.expected, 1e-12) << c.text;
    }
}

TEST(Expression, KnowsWhetherItDependsOnFormals) {
    ExpressionError error;
    EXPECT_TRUE(parseExpression("R+x", {kFormals, &kConstants}, error)->usesFormals);
    EXPECT_FALSE(parseExpression("R*2", {kFormals, &kConstants}, error)->usesFormals);
}

TEST(Expression, EvaluatesConstantsFromEarlierOnes) {
    ExpressionError error;
    EXPECT_EQ(evaluateConstant("R*2", kConstants, error), 3.0);
    // A constant has no formals, so x is an unknown name here although a rule could bind it.
    EXPECT_FALSE(evaluateConstant("x", kConstants, error));
    EXPECT_EQ(error.message, "unknown name \"x\"");
    EXPECT_FALSE(evaluateConstant("1/(R-1.5)", kConstants, error));
    EXPECT_EQ(error.column, 2u);
    EXPECT_EQ(error.message, "division by zero");
    EXPECT_TRUE(isExpressionName("_leaf2"));
    EXPECT_FALSE(isExpressionName("2leaf"));
    EXPECT_FALSE(isExpressionName("le af"));
    EXPECT_FALSE(isExpressionName(""));
}

struct FaultCase {
    const char* text;
    std::vector<double> formals;
    EvaluationProblem problem;
    // Column of the operator, or of the function's name for a call: 3 for the ^ in 10^400, 1 for
    // sqrt(-1).
    std::uint32_t column;
};

TEST(Expression, ReportsNonFiniteValuesWithTheColumnOfTheOperation) {
    const FaultCase cases[] = {
        {"1/0", {2, 3}, EvaluationProblem::DivisionByZero, 2},
        {"x / (y-3)", {2, 3}, EvaluationProblem::DivisionByZero, 3},
        {"sqrt(-1)", {2, 3}, EvaluationProblem::NotFinite, 1},
        {"log(x-2)", {2, 3}, EvaluationProblem::NotFinite, 1},
        {"10^400", {2, 3}, EvaluationProblem::NotFinite, 3},
        {"asin(2)", {2, 3}, EvaluationProblem::NotFinite, 1},
        // A value that is not finite counts even where a comparison would hide it.
        {"1/(x-2) > 0", {2, 3}, EvaluationProblem::DivisionByZero, 2},
    };
    for (const FaultCase& c : cases) {
        const Evaluation result = evaluateText(c.text, c.formals);
        EXPECT_EQ(result.problem, c.problem) << c.text;
        EXPECT_EQ(result.column, c.column) << c.text;
    }
    // A guard skips what it guards.
    EXPECT_EQ(evaluateText("x!=0 && 1/x>2", {0, 0}).problem, EvaluationProblem::None);
    // With x = 0 the left side already gives 1, so 1/x is not evaluated and reports no division by
    // zero.
    EXPECT_EQ(evaluateText("x==0 || 1/x>2", {0, 0}).value, 1);
}

struct SyntaxErrorCase {
    std::string text;
    // Counted from 1; an error at the end of the text names the column after the last character, 3
    // for "1+".
    std::size_t column;
    std::string message;
};

TEST(Expression, RejectsMalformedTextNamingTheColumn) {
    const std::string deepParentheses = std::string(65, '(') + "1" + std::string(65, ')');
    std::string deepUnary;
    for (int i = 0; i < 70; ++i) deepUnary += "-";
    std::string powerChain = "2";
    // Each ^ takes its right side one level deeper. The k-th ^ is at column 2k, so the operand
    // after the 64th, at column 129, is the first beyond 64 levels.
    for (int i = 0; i < 70; ++i) powerChain += "^2";
    std::string sum = "1";
    // Numbers and operators both count as terms. By the 2049th number there are 2049 numbers and
    // 2047 finished additions, 4096 terms, so the 2048th +, at column 4096, is the one too many.
    for (int i = 0; i < 2100; ++i) sum += "+1";
    const SyntaxErrorCase cases[] = {
        {"", 1, "expression expected, found the end"},
        {"1+", 3, "expression expected, found the end"},
        {"2*)", 3, "expression expected, found \")\""},
        {"(1+2", 5, "\")\" expected to close the \"(\" at column 1"},
        {"q+1", 1, "unknown name \"q\""},
        {"x+foo(1)", 3, "unknown function \"foo\""},
        {"sin(1,2)", 1, "sin takes 1 argument, not 2"},
        {"min(1)", 1, "min takes 2 arguments, not 1"},
        {"max(1;2)", 6, "\")\" or \",\" expected in the arguments of max"},
        {"1e999", 1, "the number \"1e999\" is out of range"},
        {"1 2", 3, "unexpected \"2\" after the expression"},
        {"x = 1", 3, "unexpected \"=\" after the expression"},
        {deepParentheses, 65, "expression nested deeper than 64 levels"},
        {std::string(100000, '('), 65, "expression nested deeper than 64 levels"},
        {deepUnary + "1", 65, "expression nested deeper than 64 levels"},
        {powerChain, 129, "expression nested deeper than 64 levels"},
        {sum, 4096, "expression longer than 4096 terms"},
    };
    for (const SyntaxErrorCase& c : cases) {
        ExpressionError error;
        EXPECT_FALSE(parseExpression(c.text, {kFormals, &kConstants}, error)) << c.text.substr(0, 40);
        EXPECT_EQ(error.column, c.column) << c.text.substr(0, 40);
        EXPECT_EQ(error.message, c.message) << c.text.substr(0, 40);
    }
    // A long sum within the bound reads and evaluates without recursion.
    std::string longSum = "1";
    // 2001 numbers and 2000 operators are 4001 terms, under the bound of 4096.
    for (int i = 0; i < 2000; ++i) longSum += "+1";
    EXPECT_EQ(evaluateText(longSum, {}).value, 2001);
}

}  // namespace
}  // namespace orv
