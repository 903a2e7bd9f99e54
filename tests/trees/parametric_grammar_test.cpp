/*
 * Checks parametric rewriting from the reading of text to whole derivations. modules() turns text
 * into a ModuleString, grammar() turns rule lines into a ParametricGrammar, and steps() runs the
 * two through rewriteParametricStep, giving one text per step. Other tests call deriveParametric,
 * which runs the steps itself and stops early at a bound or when nothing changes. Faults, refusals
 * and step counts come back in a ParametricDerivationRecord beside the derived string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "trees/l_system.h"
#include "trees/module_string.h"
#include "trees/parametric_derivation.h"
#include "trees/parametric_rule.h"

namespace orv {
namespace {

// A null constants pointer means no named constants. A text that does not parse fails the test
// here, and the caller carries on with an empty string.
ModuleString modules(const std::string& text, const NamedConstants* constants = nullptr) {
    ModuleTextError error;
    std::optional<ModuleString> string = parseModuleString(text, constants, error);
    EXPECT_TRUE(string) << text << ": column " << error.column << ": " << error.message;
    return string.value_or(ModuleString{});
}

// A grammar from rule lines, numbered from 1; every line must read cleanly.
ParametricGrammar grammar(const std::vector<std::string>& lines, std::string_view ignored = "",
                          const NamedConstants* constants = nullptr) {
    ParametricGrammar result;
    std::vector<GrammarDiagnostic> diagnostics;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A rejected line gives no rule and is skipped; the diagnostics it left then fail the test
        // after the loop, and so does a mere warning.
        if (auto rule = parseParametricRule(lines[i], i + 1, constants, diagnostics)) {
            result.rules.push_back(std::move(*rule));
        }
    }
    for (const GrammarDiagnostic& d : diagnostics) ADD_FAILURE() << d.line << ":" << d.column << ": " << d.message;
    for (const char c : ignored) result.ignored.set(static_cast<unsigned char>(c));
    return result;
}

// The string after each of `steps` steps, as text.
std::vector<std::string> steps(const ParametricGrammar& g, const std::string& start, std::size_t count) {
    std::vector<std::string> texts;
    ModuleString current = modules(start);
    ModuleString next;
    ParametricDerivationRecord record;
    for (std::size_t step = 1; step <= count; ++step) {
        EXPECT_TRUE(rewriteParametricStep(g, current, next, kMaxTreeStringBytes, step, record));
        std::swap(current, next);
        texts.push_back(moduleStringText(current));
    }
    EXPECT_EQ(record.faults, 0u);
    return texts;
}

TEST(ModuleString, ReadsParametersIntoOneArrayAndWritesThemBack) {
    const ModuleString string = modules("A(1,0.5)B[+(30)F(2)]");
    EXPECT_EQ(string.symbols, "AB[+F]");
    // One count per symbol, brackets included, and all values in a single array. A module's values
    // start at the sum of the counts before it: for F, 2 + 0 + 0 + 1 = 3, so its 2 is
    // parameters[3].
    EXPECT_EQ(string.parameterCounts, (std::vector<std::uint8_t>{2, 0, 0, 1, 1, 0}));
    EXPECT_EQ(string.parameters, (std::vector<double>{1, 0.5, 30, 2}));
    EXPECT_EQ(string.bytes(), 6u + 6u + 4u * sizeof(double));
    EXPECT_EQ(moduleStringText(string), "A(1,0.5)B[+(30)F(2)]");

    const NamedConstants constants = {{"R", 1.5}};
    EXPECT_EQ(moduleStringText(modules(" A (1, -2) B(R*2)", &constants)), "A(1,-2)B(3)");
    EXPECT_EQ(moduleStringText(modules("")), "");
}

TEST(ModuleString, RejectsMalformedTextNamingTheColumn) {
    std::string mostParameters = "1";
    // This makes 255 values, the highest number a std::uint8_t count can hold. With one more, the
    // 256th value comes after 2 + 509 + 1 characters, at column 513.
    for (int i = 1; i < 255; ++i) mostParameters += ",1";
    const struct {
        std::string text;
        std::size_t column;  // 0: the text reads
        std::string message;
    } cases[] = {
        {"(1)", 1, "\"(\" without a module symbol before it"},
        {"AB)", 3, "\")\" without a module symbol before it"},
        {"A(1", 4, "\",\" or \")\" expected in the parameters of \"A\" opened at column 2"},
        {"A(1,)", 5, "expression expected, found \")\""},
        {"A()", 3, "expression expected, found \")\""},
        {"B A(x)", 5, "unknown name \"x\""},
        {"A(1/0)", 4, "division by zero"},
        {"A(" + mostParameters + ")", 0, ""},
        {"A(" + mostParameters + ",1)", 513, "a module has at most 255 parameters"},
    };
    for (const auto& c : cases) {
        ModuleTextError error;
        const bool read = parseModuleString(c.text, nullptr, error).has_value();
        EXPECT_EQ(read, c.column == 0) << c.text.substr(0, 20);
        EXPECT_EQ(error.column, c.column) << c.text.substr(0, 20);
        EXPECT_EQ(error.message, c.message) << c.text.substr(0, 20);
    }
}

TEST(ParametricRule, ReadsContextsConditionAndSuccessor) {
    std::vector<GrammarDiagnostic> diagnostics;
    const auto rule = parseParametricRule("B(a) < A(x) > [C(z)] : a<z && x>0 -> D(a+x+z)E", 7, nullptr, diagnostics);
    ASSERT_TRUE(rule);
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(rule->line, 7u);
    ASSERT_EQ(rule->leftContext.size(), 1u);
    EXPECT_EQ(rule->leftContext[0].symbol, 'B');
    EXPECT_EQ(rule->predecessor.symbol, 'A');
    EXPECT_EQ(rule->predecessor.formals, (std::vector<std::string>{"x"}));
    EXPECT_EQ(rule->rightContext.size(), 3u);
    // a, x and z are counted together across both contexts and the predecessor, which is why the
    // condition and the successor can use all three.
    EXPECT_EQ(rule->formalCount, 3u);
    EXPECT_TRUE(rule->condition);
    ASSERT_EQ(rule->successor.size(), 2u);
    EXPECT_EQ(rule->successor[0].column, 38u);

    const auto always = parseParametricRule("A : * -> B", 1, nullptr, diagnostics);
    ASSERT_TRUE(always);
    EXPECT_FALSE(always->condition);
    const auto erasing = parseParametricRule("A->", 1, nullptr, diagnostics);
    ASSERT_TRUE(erasing);
    EXPECT_TRUE(erasing->successor.empty());
    EXPECT_TRUE(diagnostics.empty());
}

TEST(ParametricRule, ReadsAProbabilityAfterTheArrow) {
    std::vector<GrammarDiagnostic> diagnostics;
    const auto rule = parseParametricRule("A(x) : x>1 ->( 0.3 ) F(x)", 1, nullptr, diagnostics);
    ASSERT_TRUE(rule);
    // Held as a whole number of billionths: 0.3 * 1,000,000,000 = 300,000,000.
    EXPECT_EQ(rule->probability, 300000000u);
    EXPECT_EQ(rule->successor.size(), 1u);
    EXPECT_FALSE(parseParametricRule("A -> B", 1, nullptr, diagnostics)->probability);
    EXPECT_TRUE(diagnostics.empty());
}

TEST(ParametricRule, ReportsMalformedRulesWithLineAndColumn) {
    // Columns count from 1 in the whole rule line. A part that ends too soon is reported where it
    // ends: for "A(x) : x> -> B" that is column 11, the start of the arrow. The two cases with x
    // given twice show that contexts and predecessor share one set of names. 1/0 needs no module
    // to fail, as a condition without formals is evaluated while the rule is read.
    const struct {
        const char* text;
        std::size_t column;
        const char* message;
    } cases[] = {
        {"-> F", 1, "a rule rewrites exactly one module"},
        {"AB -> F", 2, "a rule rewrites exactly one module"},
        {"A(x) -> B(y)", 11, "unknown name \"y\""},
        {"A(x,x) -> B", 1, "the name \"x\" is given twice"},
        {"B(x) < A(x) -> C", 8, "the name \"x\" is given twice"},
        {"A(1) -> B", 3, "a parameter name expected in the parameters of \"A\""},
        {"A(x -> B", 5, "\",\" or \")\" expected in the parameters of \"A\""},
        {"A(x) : -> B", 8, "a condition expected after \":\""},
        {"A(x) : x> -> B", 11, "expression expected, found the end"},
        {"A(x) : x 1 -> B", 10, "unexpected \"1\" in the condition"},
        {"A : 1/0 -> B", 6, "the condition gives division by zero"},
        {"< A -> B", 1, "a left context expected before \"<\""},
        {"A > -> B", 3, "a right context expected after \">\""},
        {"[ < A -> B", 1, "a left context follows the path toward the root and holds no brackets"},
        {"A < B < C -> D", 7, "a second \"<\": a rule has one left context"},
        {"A > B > C -> D", 7, "a second \">\": a rule has one right context"},
        {"A > B < C -> D", 7, "\"<\" after \">\""},
        {"A -> B(", 8, "expression expected, found the end"},
        {"A", 1, "a rule needs \"->\""},
        {"A ->(1.5) B", 6, "the probability \"1.5\" is above 1"},
        {"A -> (x) B", 7, "the probability \"x\" is not a number such as 0.25"},
        {"A ->(0.5 B", 5, "\")\" expected to close the probability"},
    };
    for (const auto& c : cases) {
        std::vector<GrammarDiagnostic> diagnostics;
        EXPECT_FALSE(parseParametricRule(c.text, 4, nullptr, diagnostics)) << c.text;
        ASSERT_EQ(diagnostics.size(), 1u) << c.text;
        EXPECT_EQ(diagnostics[0].line, 4u);
        EXPECT_EQ(diagnostics[0].column, c.column) << c.text;
        EXPECT_EQ(diagnostics[0].message, c.message) << c.text;
        EXPECT_FALSE(diagnostics[0].warning);
    }
}

TEST(ParametricRule, WarnsAboutRulesThatCanNeverApply) {
    std::vector<GrammarDiagnostic> diagnostics;
    const NamedConstants constants = {{"N", 3}};
    // N is 3, so N < 2 is false whatever x is. Unlike an error, the warning still leaves a rule;
    // it points at the condition's first column, 8.
    EXPECT_TRUE(parseParametricRule("A(x) : N < 2 -> B", 2, &constants, diagnostics));
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_TRUE(diagnostics[0].warning);
    EXPECT_EQ(diagnostics[0].column, 8u);
    EXPECT_EQ(diagnostics[0].message, "the condition can never hold: the rule never applies");

    // A module whose parameter count no rule for its symbol takes.
    diagnostics.clear();
    const ParametricGrammar g = grammar({"A(x) -> A(x+1)B", "B -> A F(1)"});
    ModuleTextError error;
    const auto start = readModuleTemplates("A(1)A(1,2)", 0, {}, error);
    ASSERT_TRUE(start);
    checkParameterCounts(g.rules, &*start, 9, diagnostics);
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_EQ(diagnostics[0].line, 9u);
    EXPECT_EQ(diagnostics[0].column, 5u);
    EXPECT_EQ(diagnostics[0].message,
              "\"A\" has 2 parameters here, and no rule for \"A\" takes 2: this module is never rewritten");
    EXPECT_EQ(diagnostics[1].line, 2u);
    EXPECT_EQ(diagnostics[1].column, 6u);
    EXPECT_TRUE(diagnostics[1].warning);
}

// The classic parametric example: conditions choose between rules, successors
// compute their parameters.
TEST(ParametricDerivation, AppliesTheFirstRuleWhoseConditionHolds) {
    // Traced from B(2)A(4,4): y = 4 is above 3, so A gives B(4)A(1,0), as 4/4 = 1. Then y <= 3
    // holds three times, giving A(2,1), A(4,3) and A(8,7), with y = 3 still counting, until y = 7
    // gives B(8) and 8/7 = 1.1428... Each B counts down to B(0) and then becomes C.
    const ParametricGrammar g = grammar({
        "A(x,y) : y <= 3 -> A(x*2, x+y)",
        "A(x,y) : y > 3 -> B(x)A(x/y, 0)",
        "B(x) : x < 1 -> C",
        "B(x) : x >= 1 -> B(x-1)",
    });
    EXPECT_EQ(steps(g, "B(2)A(4,4)", 5), (std::vector<std::string>{
                                             "B(1)B(4)A(1,0)",
                                             "B(0)B(3)A(2,1)",
                                             "CB(2)A(4,3)",
                                             "CB(1)A(8,7)",
                                             "CB(0)B(8)A(1.1428571428571428,0)",
                                         }));

    // File order decides; a module with another parameter count is copied.
    EXPECT_EQ(steps(grammar({"A(x) : x>0 -> B", "A(x) -> C"}), "A(1)A(0)A(1,2)A", 1),
              (std::vector<std::string>{"BCA(1,2)A"}));
}

// Segment lengths computed by multiplication with constants defined from
// other constants.
TEST(ParametricDerivation, ComputesLengthsFromConstants) {
    NamedConstants constants = {{"c", 1}, {"p", 0.3}};
    ExpressionError error;
    // q has to be stored before h is evaluated, since h uses it: q = 1 - 0.3 = 0.7, and h is the
    // square root of 0.21, about 0.458.
    constants["q"] = evaluateConstant("c-p", constants, error).value();
    constants["h"] = evaluateConstant("(p*q)^0.5", constants, error).value();
    const ParametricGrammar g = grammar({"F(x) -> F(x*p)+F(x*h)--F(x*h)+F(x*q)"}, "", &constants);
    ModuleString current = modules("F(1)");
    ParametricDerivationRecord record;
    current = deriveParametric(g, current, 2, kMaxTreeStringBytes, record);
    EXPECT_EQ(record.stepsDone, 2u);
    EXPECT_EQ(current.symbols, "F+F--F+F+F+F--F+F--F+F--F+F+F+F--F+F");
    const double h = std::sqrt(0.3 * 0.7);
    // One F becomes four with the factors p, h, h, q, so after two steps the values come in groups
    // of four: each first factor times p, h, h and q in turn.
    const double expected[] = {0.09, 0.3 * h, 0.3 * h, 0.21, h * 0.3, h * h, h * h, h * 0.7,
                               h * 0.3, h * h, h * h, h * 0.7, 0.21, 0.7 * h, 0.7 * h, 0.49};
    ASSERT_EQ(current.parameters.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(current.parameters[i], expected[i], 1e-12) << i;
}

// A signal sent from the root travels up every path of a bracketed string,
// one module a step; the turns and segments are ignored while matching.
TEST(ParametricDerivation, PropagatesASignalAlongTheBranches) {
    const ParametricGrammar g = grammar({"b < a -> b", "b -> a"}, "+-F");
    // In the first step the b at the root is left neighbour both to the a inside the first branch
    // and to the a after it, because a left context skips closed branches. Both become b while the
    // old b becomes a. Contexts are read from the string before the step, so the signal moves one
    // module at a time, and after the fourth step it has left the tips.
    EXPECT_EQ(steps(g, "Fb[+Fa]Fa[-Fa]Fa[+Fa]Fa", 4), (std::vector<std::string>{
                                                          "Fa[+Fb]Fb[-Fa]Fa[+Fa]Fa",
                                                          "Fa[+Fa]Fa[-Fb]Fb[+Fa]Fa",
                                                          "Fa[+Fa]Fa[-Fa]Fa[+Fb]Fb",
                                                          "Fa[+Fa]Fa[-Fa]Fa[+Fa]Fa",
                                                      }));
}

TEST(ParametricDerivation, MatchesContextsInABracketedString) {
    const std::string string = "ABC[DE][SG[HI[JK]L]MNO]";
    const struct {
        const char* rule;
        bool applies;
    } cases[] = {
        {"BC < S > G[H]M -> X", true},  // the left context skips the branch [DE]; the right one enters [H...]
        {"S > GM -> X", true},          // a branch off the axis is stepped over
        {"S > G[HI]L -> X", false},     // ... but a "]" is needed to leave one
        {"S > G[HI]M -> X", true},
        {"DE < S -> X", false},         // a complete branch is not on the path toward the root
        {"S > G[I] -> X", false},
        {"A < B -> X", true},
        {"N > O] -> X", true},          // the end of the branch
        {"O > ]X -> X", false},         // past the end of the string
    };
    for (const auto& c : cases) {
        const ParametricGrammar g = grammar({c.rule});
        const std::string derived = steps(g, string, 1).front();
        // X does not occur in the string, so a changed string means the rule applied.
        EXPECT_EQ(derived != string, c.applies) << c.rule << " gives " << derived;
    }
    // The end of a branch ends its axis even when brackets are in the ignore set.
    EXPECT_EQ(steps(grammar({"A > B -> X"}, "[]"), "[A]B", 1).front(), "[A]B");
    // Contexts bind parameters for the condition and the successor.
    const ParametricGrammar g = grammar({"A(x) < B(y) > C(z) : x<z -> B(x+y+z)"});
    // The first B has 1 < 3 and becomes 1 + 2 + 3 = 6. The second has x = 5 and z = 3, so the
    // condition fails and B(2) is copied.
    EXPECT_EQ(steps(g, "A(1)B(2)C(3)A(5)B(2)C(3)", 1), (std::vector<std::string>{"A(1)B(6)C(3)A(5)B(2)C(3)"}));
}

// How often each symbol occurs after one step from `count` modules A(1).
std::map<char, int> drawnFrom(const ParametricGrammar& g, int count) {
    std::string start;
    for (int i = 0; i < count; ++i) start += "A(1)";
    ParametricDerivationRecord record;
    std::map<char, int> counts;
    for (const char c : deriveParametric(g, modules(start), 1, kMaxTreeStringBytes, record).symbols) ++counts[c];
    return counts;
}

TEST(ParametricDerivation, DrawsAmongTheMatchingStochasticRules) {
    // The first matching rule has a probability, so the draw is among the matching rules that have
    // one: B with 0.25 and C with 0.75. D has none, and E needs x > 1 while each module is A(1).
    ParametricGrammar g = grammar({"A(x) ->(0.25) B", "A(x) -> D", "A(x) : x>1 ->(0.5) E", "A(x) ->(0.75) C"});
    const std::map<char, int> counts = drawnFrom(g, 40000);
    // Neither the rule without a probability nor the one whose condition fails takes part.
    EXPECT_EQ(counts.size(), 2u);
    // Over 40000 draws the standard deviation is the root of 40000 * 0.25 * 0.75, about 87, so a
    // tolerance of 400 leaves room for more than four of them.
    EXPECT_NEAR(counts.at('B'), 10000, 400);
    EXPECT_NEAR(counts.at('C'), 30000, 400);

    // The same seed gives the same string, another seed another one.
    ParametricDerivationRecord record;
    const ModuleString start = modules("A(1)A(1)A(1)A(1)A(1)A(1)A(1)A(1)A(1)A(1)A(1)A(1)A(1)A(1)A(1)A(1)");
    const ModuleString once = deriveParametric(g, start, 1, kMaxTreeStringBytes, record);
    EXPECT_EQ(deriveParametric(g, start, 1, kMaxTreeStringBytes, record), once);
    g.seed = 2;
    EXPECT_NE(deriveParametric(g, start, 1, kMaxTreeStringBytes, record), once);

    // A rule without a probability that matches first decides alone.
    EXPECT_EQ(drawnFrom(grammar({"A(x) -> D", "A(x) ->(0.5) B"}), 100), (std::map<char, int>{{'D', 100}}));
}

TEST(ParametricDerivation, CopiesTheModuleOnAFaultAndRecordsTheFirst) {
    // A(0) fails in the successor of the first rule and is copied; the second rule, which would
    // give Z, is not tried. B(1) is copied without a fault, as log(1) = 0 is not above 0, while
    // B(0) fails inside its condition.
    const ParametricGrammar g = grammar({"A(x) -> A(1/x)", "A(x) -> Z", "B(x) : log(x) > 0 -> C"});
    ParametricDerivationRecord record;
    const ModuleString derived = deriveParametric(g, modules("A(2)B(1)A(0)B(0)"), 1, kMaxTreeStringBytes, record);
    EXPECT_EQ(moduleStringText(derived), "A(0.5)B(1)A(0)B(0)");
    EXPECT_EQ(record.faults, 2u);
    ASSERT_TRUE(record.firstFault);
    EXPECT_EQ(record.firstFault->ruleLine, 1u);
    EXPECT_EQ(record.firstFault->column, 12u);  // the "/"
    EXPECT_EQ(record.firstFault->step, 1u);
    // Counted from 0, unlike the step, the line and the column: A(0) is the third module.
    EXPECT_EQ(record.firstFault->module, 2u);
    EXPECT_EQ(record.firstFault->problem, EvaluationProblem::DivisionByZero);
}

TEST(ParametricDerivation, StaysWithinTheSizeCapAndStopsWhenNothingChanges) {
    ParametricDerivationRecord record;
    // A module without parameters takes two bytes: 32 of them fit in 64.
    const ModuleString doubled = deriveParametric(grammar({"A -> AA"}), modules("A"), 100, 64, record);
    // Doubling gives 32 modules, or 64 bytes, at step 5, which just meets the cap; step 6 would
    // need 128 and is refused, with the string of step 5 kept.
    EXPECT_EQ(doubled.size(), 32u);
    EXPECT_EQ(record.stepsDone, 5u);
    EXPECT_EQ(record.refusedStep, 6u);

    record = {};
    const ModuleString settled =
        deriveParametric(grammar({"A(x) -> B(x)"}), modules("A(1)"), 1'000'000'000, kMaxTreeStringBytes, record);
    EXPECT_EQ(moduleStringText(settled), "B(1)");
    // The second step would change nothing, so it ends the derivation and is not counted.
    EXPECT_EQ(record.stepsDone, 1u);
    EXPECT_EQ(record.refusedStep, 0u);

    // Every A looks left past all the branches before it: refused, not hung.
    record = {};
    std::string manyBranches;
    // Looking left, each A passes over the closed branches before it, up to 7999 of them, so one
    // step would take some 32 million branch skips. The bound on context scanning refuses the
    // step, and the start comes back unchanged.
    for (int i = 0; i < 8000; ++i) manyBranches += "[A]";
    const ModuleString start = modules(manyBranches);
    EXPECT_EQ(deriveParametric(grammar({"B < A -> C"}), start, 1, kMaxTreeStringBytes, record), start);
    EXPECT_TRUE(record.refusedForContextScan);
    EXPECT_EQ(record.refusedStep, 1u);
    EXPECT_EQ(record.stepsDone, 0u);

    record = {};
    EXPECT_EQ(moduleStringText(deriveParametric(grammar({"A -> "}), modules("ABA"), 3, kMaxTreeStringBytes, record)),
              "B");
}

}  // namespace
}  // namespace orv
