// Tree files with grammar=parametric, through the demo's own path: the rule
// reader, the derivation with its messages, the geometry reader and the
// turtle's reading of parameters, "$" and tropism.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_file.h"
#include "trees/l_system.h"
#include "trees/tree_generator.h"
#include "trees/tree_geometry.h"
#include "trees/tree_string.h"

namespace orv {
namespace {

constexpr const char* kLoading = "Loading tree config.\n";

struct Grown {
    std::string text;  // the derived string in its own notation
    std::string output;
    LSystem system;
};

Grown grow(const std::string& file) {
    const TempFile temp(file);
    std::ostringstream out;
    Grown grown{{}, {}, LSystem(temp.path(), out)};
    grown.system.derive(kMaxTreeStringBytes, out);
    grown.text = moduleStringText(grown.system.modules());
    grown.output = out.str();
    return grown;
}

struct GrowCase {
    const char* name;
    std::string file;
    std::string tree;    // after the file's iterations
    std::string output;  // after "Loading tree config."
};

class ParametricFile : public ::testing::TestWithParam<GrowCase> {};

TEST_P(ParametricFile, GrowsAsTheRulesSay) {
    const GrowCase& c = GetParam();
    const Grown grown = grow(c.file);
    EXPECT_EQ(grown.text, c.tree);
    EXPECT_EQ(grown.output, kLoading + c.output);
}

const std::string kHead = "grammar=parametric\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ParametricFile,
    ::testing::Values(
        GrowCase{"ConditionsPickTheFirstRuleThatHolds",
                 kHead + "startingSymbol=A(3)\niterations=4\nA(x) : x>1 -> F(x)A(x-1)\nA(x) -> L\n",
                 "F(3)F(2)L", ""},
        // A condition with "==" holds "=", yet the line is a rule here.
        GrowCase{"AnEqualsSignInAConditionStaysARule",
                 kHead + "startingSymbol=A(0)\niterations=3\nA(x) : x==0 -> A(x+1)B\nA(x) : x>=1 -> C\n", "CB",
                 ""},
        // Constants may be defined after the rules that use them, and from
        // earlier constants.
        GrowCase{"ConstantsAreKnownToEveryRule",
                 kHead + "startingSymbol=A(1)\niterations=2\nA(x) -> A(x*r)\ndefine q=2\ndefine r=q*1.5\n", "A(9)",
                 ""},
        GrowCase{"ContextsBindParametersAndSkipIgnoredSymbols",
                 kHead + "ignore=+F\nstartingSymbol=B(2)F+A(1)F+C(5)\niterations=1\n"
                         "B(x) < A(y) > C(z) : x<z -> A(x+y+z)\n",
                 "B(2)F+A(8)F+C(5)", ""},
        GrowCase{"TheLeftContextSkipsWholeBranches",
                 kHead + "startingSymbol=B[C]A\niterations=1\nB < A -> X\nC < A -> Y\n", "B[C]X", ""},
        // Plain symbols such as "+" can be predecessors too.
        GrowCase{"ModulesWithoutParametersRewriteAsPlainOnes",
                 kHead + "startingSymbol=F+F-\niterations=1\n+ -> -\n- -> +\n", "F-F+", ""},
        GrowCase{"NoStartingSymbolGrowsTheBuiltInTree", kHead + "iterations=0\nA -> B\n", "B", ""},
        // A division by zero: the rule is not applied there, once reported.
        GrowCase{"AFaultKeepsTheModuleAndIsReportedOnce",
                 kHead + "startingSymbol=A(0)A(2)A(0)\niterations=1\nA(x) -> A(1/x)\n", "A(0)A(0.5)A(0)",
                 "Tree rule on line 4, column 12: division by zero at rewriting step 1 (module 1); the rule was "
                 "not applied there, and 2 modules were kept as they were.\n"},
        GrowCase{"ARuleThatCannotBeReadFallsBackToTheBuiltInTree",
                 kHead + "startingSymbol=A(1)\niterations=0\nA(x) : y>1 -> B\n", "B",
                 "The built-in tree is drawn instead of the tree config's rules: line 4, column 8: unknown name "
                 "\"y\".\n"},
        GrowCase{"ABadStartingStringFallsBackToTheBuiltInTree",
                 kHead + "startingSymbol=A(1,\niterations=0\n", "B",
                 "The built-in tree is drawn instead of the tree config's rules: line 2, column 20: in the "
                 "starting string: expression expected, found the end.\n"},
        GrowCase{"ABadConstantFallsBackToTheBuiltInTree",
                 kHead + "define k=1/0\nstartingSymbol=A\niterations=0\n", "B",
                 "The built-in tree is drawn instead of the tree config's rules: line 2, column 11: division by "
                 "zero.\n"}),
    [](const ::testing::TestParamInfo<GrowCase>& param) { return std::string(param.param.name); });

TEST(ParametricFile, StochasticRulesFollowTheSeedAlike) {
    const std::string file = kHead + "startingSymbol=AAAAAAAAAAAAAAAA\niterations=1\nseed=SEED\n"
                                     "A ->(0.5) X\nA ->(0.5) Y\n";
    const auto withSeed = [&](const std::string& seed) {
        std::string text = file;
        text.replace(text.find("SEED"), 4, seed);
        return grow(text).text;
    };
    EXPECT_EQ(withSeed("1"), withSeed("1"));
    EXPECT_NE(withSeed("1"), withSeed("2"));
    const std::string one = withSeed("1");
    EXPECT_EQ(one.find_first_not_of("XY"), std::string::npos);
    EXPECT_NE(one.find('X'), std::string::npos);
    EXPECT_NE(one.find('Y'), std::string::npos);
}

// The same text without the grammar setting is read as it always was: the
// predecessor "A(x)" is not one symbol, so the built-in tree is grown.
TEST(ParametricFile, WithoutTheSettingTheFileReadsAsBefore) {
    const Grown grown = grow("startingSymbol=A(1)\niterations=1\nA(x)->F\n");
    EXPECT_FALSE(grown.system.parametric);
    EXPECT_EQ(grown.system.current, "[!!!!A]G");
    EXPECT_NE(grown.output.find("bad lines"), std::string::npos);
}

TEST(ParametricFile, TheSizeCapMeasuresTheParameters) {
    // Each step doubles the modules; each holds three numbers (25 bytes).
    const TempFile file(kHead + "startingSymbol=A(1,2,3)\niterations=30\nA(x,y,z) -> A(x,y,z)A(x,y,z)\n");
    std::ostringstream out;
    LSystem system(file.path(), out);
    DerivationRecord record;
    system.derive(1000, out, &record);
    // 32 modules take 800 bytes; 64 would take 1,600.
    EXPECT_EQ(system.current.size(), 32u);
    EXPECT_EQ(system.parameters.size(), 96u);
    EXPECT_EQ(record.refusedStep, 6u);
    EXPECT_TRUE(record.refusedForSize);
    EXPECT_NE(out.str().find("Tree string would exceed 1000 bytes at rewriting step 6 of 30; keeping the string of "
                             "step 5."),
              std::string::npos);
}

TEST(ParametricFile, TheDemoGrowsItThroughTheTreeString) {
    const TempFile file(kHead + "startingSymbol=A(3)\niterations=2\nA(x) -> F(x)[+(90)F(1)]A(x+1)\n");
    std::ostringstream out;
    const ModuleString tree = deriveTreeString(file.path(), out);
    EXPECT_EQ(moduleStringText(tree), "F(3)[+(90)F(1)]F(4)[+(90)F(1)]A(5)");
    TreeGenerator generator(file.path(), out);
    std::vector<Mat4> segments, leaves;
    generator.walk(segments, leaves, tree, out);
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(out.str(), std::string(kLoading) + kLoading);
    // The second trunk segment starts where the first, 3 long, ends.
    EXPECT_FLOAT_EQ(segments[2](3, 1), 3.0f);
    EXPECT_EQ(generator.state.position, (Vec3{0.0f, 7.0f, 0.0f}));
}

// The turtle of a parametric file, on strings written out.
class ParametricTurtle : public ::testing::Test {
protected:
    TreeGenerator generator{[] {
        TreeGeometry geometry;
        geometry.parametric = true;
        return geometry;
    }()};
    std::vector<Mat4> segments, leaves;

    void walk(const std::string& text) {
        ModuleTextError error;
        const auto modules = parseModuleString(text, nullptr, error);
        ASSERT_TRUE(modules) << error.message;
        std::ostringstream out;
        generator.walk(segments, leaves, *modules, out);
    }
};

TEST_F(ParametricTurtle, ParametersGiveLengthsAnglesAndWidths) {
    walk("F(5)");
    // The mesh spans one step (2) at length scale 1; a segment 5 long is stretched by 2.5.
    EXPECT_FLOAT_EQ(segments[0](1, 1), 2.5f);
    EXPECT_FLOAT_EQ(generator.state.position.y, 5.0f);

    walk("f(-1)&(90)F");  // a segment without a parameter keeps the file's step
    EXPECT_NEAR(generator.state.position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(generator.state.position.y, 4.0f, 1e-5f);

    segments.clear();
    generator.state = TurtleState{};
    walk("!(0.5)F!F");  // !(w) sets the width; plain ! thins by scale_factor
    EXPECT_FLOAT_EQ(segments[0](0, 0), 0.5f);
    EXPECT_FLOAT_EQ(segments[1](0, 0), 0.45f);
}

TEST_F(ParametricTurtle, TurnsByTheirParameterOrByTheFileAngle) {
    walk("+(90)");
    EXPECT_NEAR(generator.state.heading.z, -1.0f, 1e-6f);
    generator.state = TurtleState{};
    walk("+");
    EXPECT_NEAR(generator.state.heading.z, -0.5f, 1e-6f);
    generator.state = TurtleState{};
    walk("/(90)");
    EXPECT_NEAR(generator.state.left.z, -1.0f, 1e-6f);
    EXPECT_NEAR(generator.state.heading.y, 1.0f, 1e-6f);
}

TEST_F(ParametricTurtle, DollarLevelsTheTurnAxis) {
    walk("&(40)/(33)$");
    const TurtleState& s = generator.state;
    const Vec3 pitchAxis = cross(s.heading, s.left);
    EXPECT_NEAR(pitchAxis.y, 0.0f, 1e-6f);                   // level
    EXPECT_NEAR(dot(s.left, s.heading), 0.0f, 1e-6f);        // still a frame
    EXPECT_NEAR(dot(s.left, s.left), 1.0f, 1e-5f);
    walk("^(40)$");  // straight up: no level axis, nothing changes
}

TEST_F(ParametricTurtle, TropismBendsTowardItsDirection) {
    generator.tropism = {0.0f, -1.0f, 0.0f};
    generator.susceptibility = 0.5f;
    walk("F");  // heading along the direction's line: no bend
    EXPECT_NEAR(generator.state.heading.y, 1.0f, 1e-6f);

    generator.state = TurtleState{};
    walk("&(90)F");  // level: |H x T| = 1, so the heading turns 0.5 radians down
    EXPECT_NEAR(generator.state.heading.y, -std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(generator.state.heading.x, std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(dot(generator.state.left, generator.state.heading), 0.0f, 1e-6f);
}

TEST(ParametricGeometry, TropismSettingsAreReadInParametricFilesOnly) {
    const auto geometry = [](const std::string& text, std::string& output) {
        const TempFile file(text);
        std::ostringstream out;
        const TreeGeometry g = readTreeGeometry(file.path(), out);
        output = out.str();
        return g;
    };
    std::string output;
    const TreeGeometry bent = geometry(kHead + "tropism=0,-2,0\nsusceptibility=0.3\n", output);
    EXPECT_TRUE(bent.parametric);
    EXPECT_EQ(bent.tropism, (Vec3{0.0f, -1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(bent.susceptibility, 0.3f);
    EXPECT_EQ(output, kLoading);

    const TreeGeometry plain = geometry("tropism=0,-1,0\nsusceptibility=0.3\n", output);
    EXPECT_FALSE(plain.parametric);
    EXPECT_EQ(plain.susceptibility, 0.0f);

    for (const char* bad : {"0,0,0", "1,2", "1,2,3,4", "down", "1,,2"}) {
        const TreeGeometry g = geometry(kHead + "tropism=" + bad + "\n", output);
        EXPECT_EQ(g.tropism, (Vec3{0.0f, 0.0f, 0.0f})) << bad;
        EXPECT_NE(output.find("Value of \"tropism\" must be a direction"), std::string::npos) << bad;
    }
    // Rule lines holding "=" are not settings here.
    const TreeGeometry rules = geometry(kHead + "A(x) : x==1 -> B\n", output);
    EXPECT_EQ(output, kLoading);
    EXPECT_TRUE(rules.parametric);
}

}  // namespace
}  // namespace orv
