#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_file.h"
#include "trees/l_system.h"
#include "trees/tree_geometry.h"
#include "support/source_paths.h"

namespace orv {
namespace {

using Rules = std::unordered_map<char, std::string>;

constexpr const char* kLoading = "Loading tree config.\n";
constexpr const char* kBadLines =
    "Error while loading tree config: Warning: tree config file included bad lines, those lines were ignored.\n"
    "Will proceed to load default values for unhandled variables.\n";
constexpr const char* kXRules = "startingSymbol=X\niterations=3\nX->F[+X][-X]\nF->FF\n";

std::string failure(const std::string& message) {
    return "Error while loading tree config: " + message +
           "\nWill proceed to load default values for unhandled variables.\n";
}

struct RuleCase {
    const char* name;
    std::string file;
    std::string output;  // after "Loading tree config."
    std::string current;
    Rules rules;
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
}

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

TEST(RuleReaderFile, MissingFileReportsThePathAndUsesTheDefaultSystem) {
    std::ostringstream out;
    const LSystem system("/nonexistent/treeconfig.txt", out);
    EXPECT_EQ(out.str(), std::string(kLoading) + failure("Could not open file at: /nonexistent/treeconfig.txt"));
    EXPECT_EQ(system.current, "B");
    EXPECT_EQ(system.rules, defaultTreeRules());
    EXPECT_EQ(system.iterations, 9u);
}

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
    EXPECT_EQ(std::tie(g.scaleX, g.scaleY, g.scaleZ, g.treeYPos, g.treeScale, g.angle, g.scaleFactor, g.stepSize,
                       g.leafSpawnLevel, g.trunkMaxSpawnLevel),
              std::tie(defaults.scaleX, defaults.scaleY, defaults.scaleZ, defaults.treeYPos, defaults.treeScale,
                       defaults.angle, defaults.scaleFactor, defaults.stepSize, defaults.leafSpawnLevel,
                       defaults.trunkMaxSpawnLevel));
}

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
    EXPECT_EQ(expected.at('P').size(), 41u);
}

// The geometry reader: its own keys, its own messages, rules skipped.
struct GeometryCase {
    const char* name;
    std::string file;
    std::string output;  // after "Loading tree config."
    TreeGeometry expected;
};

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

TEST(GeometryReaderFile, MissingFileReportsThePathAndKeepsDefaults) {
    std::ostringstream out;
    const TreeGeometry g = readTreeGeometry("/nonexistent/treeconfig.txt", out);
    EXPECT_EQ(out.str(), std::string(kLoading) + failure("Could not open file at: /nonexistent/treeconfig.txt"));
    EXPECT_FLOAT_EQ(g.angle, 30.0f);
    EXPECT_EQ(g.trunkMaxSpawnLevel, 52);
}

}  // namespace
}  // namespace orv
