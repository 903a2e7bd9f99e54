/*
 * Checks how the tree config readers turn a file into an LSystem (start string, rules, iterations,
 * stochastic rules, seed) and into a TreeGeometry, and which messages they print while doing so.
 * Most tests are tables: a case holds the file text, the exact output and the expected result, and
 * one parameterized body per table writes the text to a temporary file, reads it and compares. The
 * two readers go through the same file separately, each with its own stream, and each skips what
 * belongs to the other. Messages are compared as whole strings, so a changed word, order or line
 * break in a reader fails here. No string is derived; only the state after reading is looked at.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_file.h"
#include "trees/l_system.h"
#include "trees/tree_geometry.h"
#include "support/source_paths.h"

namespace orv {
namespace {

using Rules = std::unordered_map<char, std::string>;

// Both readers print this before anything else, even when the file then cannot be opened, so the
// expected outputs below start with it and the case tables leave it out.
constexpr const char* kLoading = "Loading tree config.\n";
// Printed once per file however many bad lines there are, and after the whole file has been read.
// When the built-in tree replaces the file's rules as well, that message follows this one.
constexpr const char* kBadLines =
    "Error while loading tree config: Warning: tree config file included bad lines, those lines were ignored.\n"
    "Will proceed to load default values for unhandled variables.\n";
constexpr const char* kXRules = "startingSymbol=X\niterations=3\nX->F[+X][-X]\nF->FF\n";

// Wraps one problem in the frame the readers put around it. Unlike the bad-lines text, the frame
// repeats for each problem, so several bad values give several complete frames one after the
// other.
std::string failure(const std::string& message) {
    return "Error while loading tree config: " + message +
           "\nWill proceed to load default values for unhandled variables.\n";
}

// One file and the complete system it must give. A file that sets no iterations is expected to end
// with 9, and one without a starting symbol with "B" and the built-in rules, so those values stand
// in many cases that are about something else.
struct RuleCase {
    const char* name;
    std::string file;
    std::string output;  // after "Loading tree config."
    std::string current;
    Rules rules;
    // The count after checking: a negative value in the file ends up as 0 here, while one that is
    // not a number or is out of range leaves 9.
    std::uint64_t iterations;
};

class RuleReader : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleReader, ReadsStartRulesAndIterations) {
    const RuleCase& c = GetParam();
    const TempFile file(c.file);
    std::ostringstream out;
    const LSystem system(file.path(), out);
    EXPECT_EQ(out.str(), kLoading + c.output);
    EXPECT_EQ(system.current, c.current);
    EXPECT_EQ(system.rules, c.rules);
    EXPECT_EQ(system.iterations, c.iterations);

    // A tool hands in the text it has read: the same messages, the same system.
    std::ostringstream fromText;
    // The source carries a pointer to the text, not a copy made here, so the string must live
    // through the constructor; the test parameter does. Path and text describe the same file,
    // which is why even the messages have to match exactly.
    const LSystem same(TreeFileSource{file.path(), &c.file}, fromText);
    EXPECT_EQ(fromText.str(), out.str());
    EXPECT_EQ(same.current, system.current);
    EXPECT_EQ(same.rules, system.rules);
    EXPECT_EQ(same.iterations, system.iterations);
}

// What the rule reader did with each line, as a tool asks for it: empty lines
// and comments have no note; a rejection says why.
TEST(RuleReaderReading, NotesEveryLineItRead) {
    const std::string file =
        "startingSymbol=X\n\n# a comment\nX->F[+X]\nstray\nX->FX\nAB->F\nangle = 4\n";
    std::ostringstream out;
    TreeReading reading;
    const LSystem system(TreeFileSource{"tree.txt", &file}, out, &reading);
    // The members stand in the order the rows below fill them. A symbol of 0 means that no rule
    // was accepted from the line, and a "replaces" of 0 that no earlier rule was overwritten,
    // which is unambiguous since line numbers start at 1.
    struct Expected {
        std::size_t line;
        TreeLineAction action;
        char symbol;
        std::size_t replaces;
        RuleRejection rejection;
    };
    const std::vector<Expected> expected{
        {1, TreeLineAction::Setting, 0, 0, RuleRejection::None},
        {4, TreeLineAction::RuleAccepted, 'X', 0, RuleRejection::None},
        {5, TreeLineAction::Bad, 0, 0, RuleRejection::None},
        {6, TreeLineAction::RuleAccepted, 'X', 4, RuleRejection::None},
        {7, TreeLineAction::RuleRejected, 0, 0, RuleRejection::NotOneSymbol},
        {8, TreeLineAction::Setting, 0, 0, RuleRejection::None},
    };
    // Has to stop the test on a mismatch, because the loop indexes the notes by the expected rows
    // and would run past the end of a shorter list.
    ASSERT_EQ(reading.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(expected[i].line));
        EXPECT_EQ(reading.lines[i].number, expected[i].line);
        EXPECT_EQ(reading.lines[i].action, expected[i].action);
        EXPECT_EQ(reading.lines[i].symbol, expected[i].symbol);
        EXPECT_EQ(reading.lines[i].replacesLine, expected[i].replaces);
        EXPECT_EQ(reading.lines[i].rejection, expected[i].rejection);
    }
    EXPECT_TRUE(reading.opened);
    EXPECT_TRUE(reading.hasStartingSymbol);
    EXPECT_FALSE(reading.fileRulesUsed) << "a rejected rule line brings in the built-in tree";
    EXPECT_EQ(system.rules, defaultTreeRules());

    const std::string stochastic = "stochastic=1\nstartingSymbol=F\nF(0.25)->FF\nF(1.5)->F\n";
    TreeReading odds;
    const LSystem chance(TreeFileSource{"tree.txt", &stochastic}, out, &odds);
    ASSERT_EQ(odds.lines.size(), 4u);
    // Probabilities are kept as whole billionths: 0.25 becomes 250,000,000 of 1,000,000,000. The
    // note holds the rule's own share, not the running sum that the finished system stores.
    EXPECT_EQ(odds.lines[2].probability, std::optional<std::uint64_t>(250000000));
    EXPECT_EQ(odds.lines[3].rejection, RuleRejection::BadPredecessor);
    EXPECT_EQ(odds.lines[3].problem, PredecessorProblem::AboveOne);
    EXPECT_TRUE(odds.stochastic);
}

// One rejected rule line discards all of the file's rules and its starting symbol, yet the
// iterations stay: the cases built on the X rules end with "B" and 3. A stray word only warns and
// keeps the rules. A missing starting symbol also brings the built-in tree, but silently, while an
// empty one counts as given and leaves an empty string. Blanks vanish from productions but not
// from the starting symbol. "=" is looked for before the arrow's absence matters, so "A=>F" is a
// setting with an unknown key and draws no warning.
INSTANTIATE_TEST_SUITE_P(
    Files, RuleReader,
    ::testing::Values(
        RuleCase{"OwnRulesOnlyWithStartingSymbol", kXRules, "", "X", {{'X', "F[+X][-X]"}, {'F', "FF"}}, 3},
        RuleCase{"DefaultRulesWithoutStartingSymbol", "iterations=3\nX->F[+X][-X]\nF->FF\n", "", "B",
                 defaultTreeRules(), 3},
        RuleCase{"TwoSymbolPredecessorFallsBackToDefaultsAndNamesTheLine",
                 std::string(kXRules) + "tree\nA -> F F\n->F\n",
                 std::string(kBadLines) +
                     "The built-in tree is drawn instead of the tree config's rules: line 6 (\"A -> F F\") was not "
                     "read: the text before \"->\" (\"A \") is not one symbol.\n",
                 "B", defaultTreeRules(), 3},
        RuleCase{"EmptyPredecessorFallsBackToDefaults", std::string(kXRules) + "->F\n",
                 std::string(kBadLines) +
                     "The built-in tree is drawn instead of the tree config's rules: line 5 (\"->F\") was not read: "
                     "the text before \"->\" (\"\") is not one symbol.\n",
                 "B", defaultTreeRules(), 3},
        RuleCase{"SeveralBytePredecessorFallsBackToDefaults", "startingSymbol=\xE2\x88\xA7\n\xE2\x88\xA7->F\r\n",
                 std::string(kBadLines) +
                     "The built-in tree is drawn instead of the tree config's rules: line 2 (\"\xE2\x88\xA7->F\") "
                     "was not read: the text before \"->\" (\"\xE2\x88\xA7\") is not one symbol.\n",
                 "B", defaultTreeRules(), 9},
        RuleCase{"BlanksLeaveTheProduction", "startingSymbol=A\nA->F F [+F]\t\v\f\n", "", "A", {{'A', "FF[+F]"}}, 9},
        RuleCase{"SplitAtFirstArrow", "startingSymbol=A\nA->B->C\n", "", "A", {{'A', "B->C"}}, 9},
        RuleCase{"EqualsMakesASetting", "startingSymbol=A\nA=>F\n", "", "A", {}, 9},
        RuleCase{"HashStartsAComment", "startingSymbol=A\n#A->F\n", "", "A", {}, 9},
        RuleCase{"EmptyStartingSymbol", "startingSymbol=\nF->FF\n", "", "", {{'F', "FF"}}, 9},
        RuleCase{"StartingSymbolVerbatim", "startingSymbol= F F\n", "", " F F", {}, 9},
        RuleCase{"LaterRuleAndSettingWin", "startingSymbol=A\nstartingSymbol=C\nC->1\nC->2\n", "", "C", {{'C', "2"}},
                 9},
        RuleCase{"CarriageReturnsAreNotPartOfLines", "startingSymbol=X\r\niterations=2\r\nX->F\r\n", "", "X",
                 {{'X', "F"}}, 2},
        RuleCase{"StrayWordWarnsOnceAfterTheFile", std::string(kXRules) + "tree\nbush\n", kBadLines, "X",
                 {{'X', "F[+X][-X]"}, {'F', "FF"}}, 3},
        RuleCase{"BlanksOnlyLineIsBad", std::string(kXRules) + "   \n", kBadLines, "X",
                 {{'X', "F[+X][-X]"}, {'F', "FF"}}, 3},
        RuleCase{"OtherCapitalsAreIgnored", "StartingSymbol=X\nIterations=3\n", "", "B", defaultTreeRules(), 9},
        RuleCase{"IterationsWithTrailingText", "iterations=7 steps\n", "", "B", defaultTreeRules(), 7},
        RuleCase{"IterationsZero", "iterations=0\n", "", "B", defaultTreeRules(), 0},
        RuleCase{"IterationsNotANumber", "iterations=many\n",
                 failure("Value of \"iterations\" is not a number: \"many\""), "B", defaultTreeRules(), 9},
        RuleCase{"IterationsOutOfRange", "iterations=99999999999\n",
                 failure("Value out of range for \"iterations\": \"99999999999\""), "B", defaultTreeRules(), 9},
        RuleCase{"NegativeIterationsMeanNone", "iterations=-3\n",
                 failure("Value of \"iterations\" must not be negative: \"-3\"; no rewriting steps will be applied."),
                 "B", defaultTreeRules(), 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Stochastic rules, which a file turns on with stochastic=1.
using Stochastic = std::unordered_map<char, StochasticProductions>;
// A probability of 1 in the reader's whole-number units. One unit is the ninth decimal, which is
// why a tenth decimal is refused instead of rounded.
constexpr std::uint64_t kBillion = 1000000000;

// A symbol's productions end up in one of the two maps: plain rules for a single production,
// stochastic ones for several. The seed is 1 unless a file with stochastic rules turned on gives a
// valid one.
struct StochasticCase {
    const char* name;
    std::string file;
    std::string output;  // after "Loading tree config."
    Rules rules;
    Stochastic stochastic;
    std::uint64_t seed;
};

class StochasticReader : public ::testing::TestWithParam<StochasticCase> {};

TEST_P(StochasticReader, ReadsProductionsWeightsAndSeed) {
    const StochasticCase& c = GetParam();
    const TempFile file(c.file);
    std::ostringstream out;
    const LSystem system(file.path(), out);
    EXPECT_EQ(out.str(), kLoading + c.output);
    EXPECT_EQ(system.rules, c.rules);
    EXPECT_EQ(system.stochasticRules, c.stochastic);
    EXPECT_EQ(system.seed, c.seed);
}

// Builds the output for a file whose rule line was rejected. The line number counts from 1 over
// the whole file, the text is the line as written, and the reason is passed without its full stop
// because one is added here.
std::string builtInBecause(int line, const std::string& text, const std::string& why) {
    return std::string(kBadLines) + "The built-in tree is drawn instead of the tree config's rules: line " +
           std::to_string(line) + " (\"" + text + "\") was not read: " + why + ".\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, StochasticReader,
    ::testing::Values(
        // Without the setting, or with it off, the probability makes the
        // predecessor longer than one symbol, as it always did.
        StochasticCase{"WithoutTheSettingReadAsBefore", "startingSymbol=F\nseed=x\nF(0.5)->FF\n",
                       builtInBecause(3, "F(0.5)->FF", "the text before \"->\" (\"F(0.5)\") is not one symbol"),
                       defaultTreeRules(), {}, 1},
        StochasticCase{"SettingOffReadAsBefore", "stochastic=0\nstartingSymbol=F\nF(0.5)->FF\n",
                       builtInBecause(3, "F(0.5)->FF", "the text before \"->\" (\"F(0.5)\") is not one symbol"),
                       defaultTreeRules(), {}, 1},
        StochasticCase{"ThreeProductions",
                       "stochastic=1\nstartingSymbol=F\nF(0.33)->F[+F]F[-F]F\nF(0.33)->F[+F]F\nF(0.34)->F[-F] F\n", "",
                       {}, {{'F', {{"F[+F]F[-F]F", 330000000}, {"F[+F]F", 660000000}, {"F[-F]F", kBillion}}}}, 1},
        StochasticCase{"SettingAfterTheRulesCounts", "startingSymbol=F\nF(0.5)->A\nF(.5)->B\nseed=42\nstochastic=1\n",
                       "", {}, {{'F', {{"A", kBillion / 2}, {"B", kBillion}}}}, 42},
        StochasticCase{"WithoutProbabilityTakesWhatIsLeft",
                       "stochastic=1\nstartingSymbol=F\nF(0.2)->A\nF->B\nF->C\nG->H\n", "", {{'G', "H"}},
                       {{'F', {{"A", 200000000}, {"B", 600000000}, {"C", kBillion}}}}, 1},
        StochasticCase{"ShareAboveOneLeavesNothingForTheRest",
                       "stochastic=1\nstartingSymbol=F\nF(0.7)->A\nF(0.6)->B\nF->C\n", "", {},
                       {{'F', {{"A", 700000000}, {"B", 1300000000}, {"C", 1300000000}}}}, 1},
        StochasticCase{"OneProductionIsAPlainRule", "stochastic=1\nstartingSymbol=F\nF(0.5)->FF\nX->F\n", "",
                       {{'F', "FF"}, {'X', "F"}}, {}, 1},
        StochasticCase{"ZeroWeightsLeaveTheSymbolAsItIs", "stochastic=1\nstartingSymbol=F\nF(0)->A\nF(0.000)->B\n",
                       "", {}, {}, 1},
        StochasticCase{"LargestSeed", "stochastic=1\nseed=18446744073709551615\nstartingSymbol=F\n", "", {}, {},
                       18446744073709551615u},
        StochasticCase{"BadSeedKeepsTheDefault", "stochastic=1\nseed=-3\nstartingSymbol=F\n",
                       failure("Value of \"seed\" must be a whole number from 0 to 18446744073709551615: \"-3\"; the "
                               "seed 1 is used."),
                       {}, {}, 1},
        StochasticCase{"SeedPastTheLargest", "stochastic=1\nseed=18446744073709551616\nstartingSymbol=F\n",
                       failure("Value of \"seed\" must be a whole number from 0 to 18446744073709551615: "
                               "\"18446744073709551616\"; the seed 1 is used."),
                       {}, {}, 1},
        StochasticCase{"BadSettingReadsPlainRules", "stochastic=yes\nstartingSymbol=F\nF->FF\n",
                       failure("Value of \"stochastic\" must be 0 or 1: \"yes\"; the rules are read as plain ones."),
                       {{'F', "FF"}}, {}, 1},
        StochasticCase{"ProbabilityNotANumber", "stochastic=1\nstartingSymbol=F\nF(half)->FF\n",
                       builtInBecause(3, "F(half)->FF", "the probability \"half\" is not a number such as 0.25"),
                       defaultTreeRules(), {}, 1},
        StochasticCase{"ProbabilityEmpty", "stochastic=1\nstartingSymbol=F\nF()->FF\n",
                       builtInBecause(3, "F()->FF", "the probability \"\" is not a number such as 0.25"),
                       defaultTreeRules(), {}, 1},
        StochasticCase{"ProbabilityNegative", "stochastic=1\nstartingSymbol=F\nF(-0.2)->FF\n",
                       builtInBecause(3, "F(-0.2)->FF", "the probability \"-0.2\" is negative"), defaultTreeRules(),
                       {}, 1},
        StochasticCase{"ProbabilityAboveOne", "stochastic=1\nstartingSymbol=F\nF(1.01)->FF\n",
                       builtInBecause(3, "F(1.01)->FF", "the probability \"1.01\" is above 1"), defaultTreeRules(),
                       {}, 1},
        StochasticCase{"ProbabilityTooPrecise", "stochastic=1\nstartingSymbol=F\nF(0.1234567891)->FF\n",
                       builtInBecause(3, "F(0.1234567891)->FF",
                                      "the probability \"0.1234567891\" has more than 9 decimals"),
                       defaultTreeRules(), {}, 1},
        StochasticCase{"UnclosedParenthesis", "stochastic=1\nstartingSymbol=F\nF(0.5->FF\n",
                       builtInBecause(3, "F(0.5->FF",
                                      "the text before \"->\" (\"F(0.5\") is neither one symbol nor one symbol with a "
                                      "probability, such as \"F(0.5)\""),
                       defaultTreeRules(), {}, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(StochasticReaderFile, ASymbolHasAtMost64Productions) {
    std::string text = "stochastic=1\nstartingSymbol=F\n";
    for (int i = 0; i < 65; ++i) text += "F->F" + std::to_string(i % 10) + "\n";
    const TempFile file(text);
    std::ostringstream out;
    const LSystem system(file.path(), out);
    EXPECT_EQ(out.str(), kLoading + builtInBecause(67, "F->F4", "a symbol has at most 64 productions"));
    // Going over the limit rejects the line like any other bad rule, so the first 64 productions
    // are dropped too and the built-in tree is used.
    EXPECT_EQ(system.rules, defaultTreeRules());
}

// A file that cannot be opened is reported but does not stop construction: the system is complete
// and usable, with the same start, rules and 9 iterations as a file that sets nothing.
TEST(RuleReaderFile, MissingFileReportsThePathAndUsesTheDefaultSystem) {
    std::ostringstream out;
    const LSystem system("/nonexistent/treeconfig.txt", out);
    EXPECT_EQ(out.str(), std::string(kLoading) + failure("Could not open file at: /nonexistent/treeconfig.txt"));
    EXPECT_EQ(system.current, "B");
    EXPECT_EQ(system.rules, defaultTreeRules());
    EXPECT_EQ(system.iterations, 9u);
}

// Ties the shipped config to the defaults in the code: a change to a default rule, the iterations
// or a geometry default must be made in both places. The output must be the loading line alone, so
// the shipped file may not hold a line that either reader warns about.
TEST(RuleReaderFile, ShippedFileSpellsOutTheDefaultTree) {
    std::ostringstream out;
    const LSystem fromFile(orv::test::dataDir() + "/treeconfig.txt", out);
    EXPECT_EQ(out.str(), kLoading);
    EXPECT_EQ(fromFile.current, "B");
    EXPECT_EQ(fromFile.rules, defaultTreeRules());
    EXPECT_EQ(fromFile.iterations, 9u);

    std::ostringstream geometryOut;
    const TreeGeometry g = readTreeGeometry(orv::test::dataDir() + "/treeconfig.txt", geometryOut);
    EXPECT_EQ(geometryOut.str(), kLoading);
    const TreeGeometry defaults;
    // Compares the ten settings exactly, without a float tolerance, so the file's decimals must
    // parse to the very floats used as defaults.
    EXPECT_EQ(std::tie(g.scaleX, g.scaleY, g.scaleZ, g.treeYPos, g.treeScale, g.angle, g.scaleFactor, g.stepSize,
                       g.leafSpawnLevel, g.trunkMaxSpawnLevel),
              std::tie(defaults.scaleX, defaults.scaleY, defaults.scaleZ, defaults.treeYPos, defaults.treeScale,
                       defaults.angle, defaults.scaleFactor, defaults.stepSize, defaults.leafSpawnLevel,
                       defaults.trunkMaxSpawnLevel));
}

// Spells the rules out a second time on purpose: other tests compare against defaultTreeRules()
// itself and would not notice if a production in it changed.
TEST(DefaultTreeRules, AreTheTwelveProductions) {
    const Rules expected{{'B', "[!!!!A]G"},
                         {'A', "[&FL!!!A]///[&FL!!!A]///[&FL!!!A]///[&FL!!!A]"},
                         {'F', "S/////F"},
                         {'S', "F"},
                         {'G', "H"},
                         {'H', "I"},
                         {'I', "J"},
                         {'J', "K"},
                         {'K', "N"},
                         {'N', "O"},
                         {'O', "P"},
                         {'P', "|!FFFFFFFFFFFFF'FFFFFFFFFFF'FFFFFFFFFFFFF"}};
    EXPECT_EQ(defaultTreeRules(), expected);
    // Guards the long runs of F, which are hard to count by eye: 2 symbols, 13 F, a quote, 11 F, a
    // quote and 13 F make 41.
    EXPECT_EQ(expected.at('P').size(), 41u);
}

// The geometry reader: its own keys, its own messages, rules skipped.
struct GeometryCase {
    const char* name;
    std::string file;
    std::string output;  // after "Loading tree config."
    TreeGeometry expected;
};

// Starts from the defaults and changes only what a case is about, so the case also checks that the
// other settings were left alone. It takes a plain function pointer, so the lambdas passed to it
// cannot capture anything.
TreeGeometry with(void (*change)(TreeGeometry&)) {
    TreeGeometry g;
    change(g);
    return g;
}

class GeometryReader : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryReader, ReadsTheTenSettings) {
    const GeometryCase& c = GetParam();
    const TempFile file(c.file);
    std::ostringstream out;
    const TreeGeometry g = readTreeGeometry(file.path(), out);
    const TreeGeometry& e = c.expected;
    EXPECT_EQ(out.str(), kLoading + c.output);
    EXPECT_FLOAT_EQ(g.scaleX, e.scaleX);
    EXPECT_FLOAT_EQ(g.scaleY, e.scaleY);
    EXPECT_FLOAT_EQ(g.scaleZ, e.scaleZ);
    EXPECT_FLOAT_EQ(g.treeYPos, e.treeYPos);
    EXPECT_FLOAT_EQ(g.treeScale, e.treeScale);
    EXPECT_FLOAT_EQ(g.angle, e.angle);
    EXPECT_FLOAT_EQ(g.scaleFactor, e.scaleFactor);
    EXPECT_FLOAT_EQ(g.stepSize, e.stepSize);
    EXPECT_EQ(g.leafSpawnLevel, e.leafSpawnLevel);
    EXPECT_EQ(g.trunkMaxSpawnLevel, e.trunkMaxSpawnLevel);
}

// The case with all keys fills the struct by position and gives each setting a different value, so
// a key stored in the wrong field shows up. "angle = 45" keeps the default without a warning, as
// its key does not match. Bad values are reported in the reader's own order, not the file's:
// tree_scale comes third in the text but first in the output. They do not stop the reading either,
// since scale_x on the last line still takes effect.
INSTANTIATE_TEST_SUITE_P(
    Files, GeometryReader,
    ::testing::Values(
        GeometryCase{"AllKeys",
                     "scale_x=1\nscale_y=2\nscale_z=3\ntree_y_pos=4\ntree_scale=5\nangle=6\nscale_factor=7\n"
                     "step_size=8\nleaf_spawn_level=-9\ntrunk_max_spawn_level=10\n",
                     "", TreeGeometry{1, 2, 3, 4, 5, 6, 7, 8, -9, 10}},
        GeometryCase{"BlanksAroundEqualsLeaveTheDefault", "angle = 45\n", "", TreeGeometry{}},
        GeometryCase{"TrailingTextIgnored", "angle=22.5deg\nleaf_spawn_level=40 or so\n", "",
                     with([](TreeGeometry& g) {
                         // A number is read as far as it goes and the rest is dropped without a
                         // message: "22.5deg" gives 22.5 and "40 or so" gives 40.
                         g.angle = 22.5f;
                         g.leafSpawnLevel = 40;
                     })},
        GeometryCase{"RulesAreNotItsBusiness", "A -> F F\n->F\nX->F\n", "", TreeGeometry{}},
        GeometryCase{"StrayWordWarnsOnce", "angle=45\nbranch\ntwig\n", kBadLines,
                     with([](TreeGeometry& g) { g.angle = 45.0f; })},
        GeometryCase{"ValuesThatAreNotNumbersKeepTheDefault",
                     "angle=\nstep_size=long\ntree_scale=1e99\nleaf_spawn_level=3000000000\nscale_x=7\n",
                     failure("Value out of range for \"tree_scale\": \"1e99\"") +
                         failure("Value of \"angle\" is not a number: \"\"") +
                         failure("Value of \"step_size\" is not a number: \"long\"") +
                         failure("Value out of range for \"leaf_spawn_level\": \"3000000000\""),
                     with([](TreeGeometry& g) { g.scaleX = 7.0f; })}),
    [](const auto& p) { return std::string(p.param.name); });

// The geometry reader reports a missing file in the same words as the rule reader and returns the
// defaults, sampled here by one float and one integer setting.
TEST(GeometryReaderFile, MissingFileReportsThePathAndKeepsDefaults) {
    std::ostringstream out;
    const TreeGeometry g = readTreeGeometry("/nonexistent/treeconfig.txt", out);
    EXPECT_EQ(out.str(), std::string(kLoading) + failure("Could not open file at: /nonexistent/treeconfig.txt"));
    EXPECT_FLOAT_EQ(g.angle, 30.0f);
    EXPECT_EQ(g.trunkMaxSpawnLevel, 52);
}

}  // namespace
}  // namespace orv
