/*
 * Tests a turtle that reads a string of symbols and turns it into placement matrices for branch
 * segments and leaves. Most tests go through a small fixture that runs a whole walk in its
 * constructor, then check the matrices, the final turtle state, the saved-state stack, the tally
 * of skipped items or the printed messages. Expected matrices are built by hand from a position,
 * three axes and a size, so they don't depend on the rotation code under test. Later tests walk a
 * full derived tree, read settings from a file, and push the walk past its size and depth bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "support/temp_file.h"
#include "support/maths_matchers.h"
#include "trees/l_system.h"
#include "trees/tree_generator.h"
#include "trees/tree_string.h"

namespace orv {
namespace {

using test::near;

constexpr float kTolerance = 1e-5f;

// T(position) · R · S(size) from three column vectors of R.
Mat4 placed(Vec3 position, Vec3 c0, Vec3 c1, Vec3 c2, Vec3 size) {
    // Starting from identity leaves the bottom row at 0, 0, 0, 1; the first index of m is the
    // column, so the position goes into column 3.
    Mat4 m = Mat4::identity();
    // Scaling the columns of R gives R · S: the size applies along the model's own axes before the
    // rotation, so a turned segment keeps its thickness across its length.
    const Vec3 columns[3] = {size.x * c0, size.y * c1, size.z * c2};
    for (int c = 0; c < 3; ++c) {
        m(c, 0) = columns[c].x;
        m(c, 1) = columns[c].y;
        m(c, 2) = columns[c].z;
    }
    m(3, 0) = position.x;
    m(3, 1) = position.y;
    m(3, 2) = position.z;
    return m;
}

const Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};
const Mat4 kUprightSegment = placed({}, kX, kY, kZ, {6, 1, 6});

// One finished walk. The generator is kept beside the results so that a test can read the turtle's
// state, stack and tally as they stood after the last symbol.
struct Walk {
    std::vector<Mat4> branchMatrices;
    std::vector<Mat4> leafMatrices;
    TreeGenerator generator;
    std::string output;

    explicit Walk(std::string_view symbols, TreeGeometry geometry = {}, std::size_t maxMatrices = kMaxTreeMatrices,
                  std::size_t maxStackDepth = kMaxTurtleStackDepth)
        : generator(geometry) {
        // The bounds must be set before the walk, which applies them while it reads the symbols.
        generator.maxMatrices = maxMatrices;
        generator.maxStackDepth = maxStackDepth;
        std::ostringstream out;
        generator.walk(branchMatrices, leafMatrices, symbols, out);
        output = out.str();
    }
};

TEST(TurtleSegments, UprightMovesAndCountsLevels) {
    const Walk one("F");
    ASSERT_EQ(one.branchMatrices.size(), 1u);
    EXPECT_EQ(one.branchMatrices[0], kUprightSegment);
    // The segment is placed where the turtle stood before the move, and the default step of 2 then
    // carries it to y = 2, where the second segment of "FF" starts.
    EXPECT_EQ(one.generator.state.position, (Vec3{0, 2, 0}));
    EXPECT_EQ(one.generator.state.level, 1u);

    const Walk two("FF");
    ASSERT_EQ(two.branchMatrices.size(), 2u);
    EXPECT_EQ(two.branchMatrices[1], placed({0, 2, 0}, kX, kY, kZ, {6, 1, 6}));
}

TEST(TurtleSegments, ReversedHeadingIsAHalfTurnAboutX) {
    const Walk walk("|F");
    ASSERT_EQ(walk.branchMatrices.size(), 1u);
    EXPECT_TRUE(near(walk.branchMatrices[0], placed({}, kX, {0, -1, 0}, {0, 0, -1}, {6, 1, 6})));
    EXPECT_TRUE(near(walk.generator.state.position, {0, -2, 0}));
    EXPECT_EQ(walk.generator.state.left, kX);
}

TEST(TurtleSegments, TurnedSegmentPointsAlongTheHeading) {
    const Walk walk("&F");
    ASSERT_EQ(walk.branchMatrices.size(), 1u);
    const Mat4& m = walk.branchMatrices[0];
    // The default angle is 30 degrees, so up leans to (sin 30, cos 30, 0) = (0.5, 0.866, 0); a
    // step of 2 along it ends at (1, 1.732, 0).
    EXPECT_TRUE(near(transformDirection(m, kY), {0.5f, 0.8660254f, 0}));
    EXPECT_TRUE(near(transformPoint(m, {}), {}));
    EXPECT_TRUE(near(walk.generator.state.position, {1, 1.7320508f, 0}));
}

// A roll turns left about the heading but leaves the heading alone, and the segment's rotation
// follows from the heading, so the matrix stays upright.
TEST(TurtleSegments, RollKeepsTheSegment) {
    for (const char* symbols : {"/F", "\\F"}) {
        const Walk walk(symbols);
        ASSERT_EQ(walk.branchMatrices.size(), 1u) << symbols;
        EXPECT_TRUE(near(walk.branchMatrices[0], kUprightSegment));
    }
}

TEST(TurtleSegments, WidthSymbols) {
    // One "!" multiplies the width by 0.9, 6 · 0.9 = 5.4 in x and z, and leaves the length at 1; a
    // "'" divides by the same factor and brings back 6.
    const Walk thinner("!F");
    EXPECT_TRUE(near(thinner.branchMatrices.at(0), placed({}, kX, kY, kZ, {5.4f, 1, 5.4f})));
    const Walk back("!'F");
    EXPECT_TRUE(near(back.branchMatrices.at(0), kUprightSegment));
}

TEST(TurtleTurns, EachSymbolTurnsHeadingAndLeft) {
    struct Case {
        const char* symbols;
        Vec3 heading;
        Vec3 left;
    };
    const float c = 0.8660254f;
    // "+" and "-" turn about left, so left stays put; "&" and "^" turn heading and left together;
    // "/" and "\" roll about the heading. Letters without a meaning, blanks and a closed branch
    // leave the starting axes.
    for (const Case& t : {Case{"+", {0, c, -0.5f}, kX}, Case{"-", {0, c, 0.5f}, kX},
                          Case{"&", {0.5f, c, 0}, {c, -0.5f, 0}}, Case{"^", {-0.5f, c, 0}, {c, 0.5f, 0}},
                          Case{"/", kY, {c, 0, -0.5f}}, Case{"\\", kY, {c, 0, 0.5f}},
                          Case{"|", {0, -1, 0}, kX}, Case{"ABGS \t", kY, kX}, Case{"[&]", kY, kX},
                          // Runs of rolls: net 60 degrees, 13 · 30 = 390 and 24 · 30 = 720 degrees.
                          Case{"/\\//", kY, {0.5f, 0, -c}}, Case{"/////////////", kY, {c, 0, -0.5f}},
                          Case{"&////////////////////////F", {0.5f, c, 0}, {c, -0.5f, 0}}}) {
        SCOPED_TRACE(t.symbols);
        const Walk walk(t.symbols);
        EXPECT_TRUE(near(walk.generator.state.heading, t.heading));
        EXPECT_TRUE(near(walk.generator.state.left, t.left));
    }
}

TEST(TurtleStack, BranchesRestoreTheState) {
    const Walk walk("[F]F");
    ASSERT_EQ(walk.branchMatrices.size(), 2u);
    EXPECT_EQ(walk.branchMatrices[0], kUprightSegment);
    EXPECT_EQ(walk.branchMatrices[1], kUprightSegment);

    // A "]" with nothing saved is ignored; an unclosed "[" stays on the stack.
    const Walk stray("]F[F]]F[");
    // The second "F" starts at y = 2 inside the branch, the "]" returns there, the next "]" finds
    // nothing saved, and so the third "F" starts at y = 2 again.
    ASSERT_EQ(stray.branchMatrices.size(), 3u);
    EXPECT_EQ(stray.branchMatrices[2], placed({0, 2, 0}, kX, kY, kZ, {6, 1, 6}));
    EXPECT_EQ(stray.generator.stack.size(), 1u);
}

TEST(TurtleLevels, LeavesAndSegmentsFollowTheLimits) {
    const Walk early("L");
    EXPECT_TRUE(early.leafMatrices.empty());
    EXPECT_EQ(early.generator.state.level, 0u);

    for (const int segments : {53, 54}) {
        // The trunk limit is inclusive: segments at levels 0 to 52 are drawn. A 54th "F" is
        // skipped without moving or counting a level, so both strings put the leaf at 53 · 2 =
        // 106, and the leaf itself raises the level from 53 to 54.
        const Walk walk(std::string(static_cast<std::size_t>(segments), 'F') + "L");
        EXPECT_EQ(walk.branchMatrices.size(), 53u);
        ASSERT_EQ(walk.leafMatrices.size(), 1u);
        EXPECT_EQ(walk.leafMatrices[0], placed({0, 106, 0}, kX, kY, kZ, {4, 4, 4}));
        EXPECT_EQ(walk.generator.state.level, 54u);
    }

    TreeGeometry unlimited;
    // A negative value works in opposite ways for the two limits: it lifts the limit on segments
    // but turns leaves off altogether.
    unlimited.trunkMaxSpawnLevel = -1;
    unlimited.leafSpawnLevel = -1;
    const Walk negative(std::string(100, 'F') + "L", unlimited);
    EXPECT_EQ(negative.branchMatrices.size(), 100u);
    EXPECT_TRUE(negative.leafMatrices.empty());

    // A blank move counts a level but has no limit of its own.
    TreeGeometry trunkZero;
    trunkZero.trunkMaxSpawnLevel = 0;
    // The first "f" raises the level to 1, past the limit of 0, so the "F" is skipped and doesn't
    // move; three blank moves of 2 end at y = 6.
    const Walk blank("fFff", trunkZero);
    EXPECT_TRUE(blank.branchMatrices.empty());
    EXPECT_TRUE(near(blank.generator.state.position, {0, 6, 0}));
    EXPECT_EQ(blank.generator.state.level, 3u);
}

TEST(TurtleOrientation, RotationFromUpTurnsUpOntoTheDirection) {
    EXPECT_EQ(rotationFromUp(kY), Mat4::identity());
    // A direction this close to up must give the exact identity, since the cross product with up
    // is too short there to serve as an axis.
    EXPECT_EQ(rotationFromUp({1e-7f, 1.0f, -1e-7f}), Mat4::identity());
    for (const Vec3 d : {kX, Vec3{0, 0, -1}, normalize({1, 2, 3}), normalize({-0.2f, -1, 0.1f}),
                         normalize({1e-3f, -1, 0})}) {
        const Mat4 r = rotationFromUp(d);
        EXPECT_TRUE(near(transformDirection(r, kY), d));
        // The shortest turn: about (0, 1, 0) x d by the angle between them.
        if (d.y > -0.9f) {
            // Directions near straight down are left out because the arc cosine loses precision
            // near -1; the checks that don't need the angle still cover them.
            EXPECT_TRUE(near(r, rotate(Mat4::identity(), std::acos(d.y), {d.z, 0, -d.x})));
        }
        // A rotation: orthonormal columns.
        const Vec3 c0 = transformDirection(r, kX), c1 = transformDirection(r, kY), c2 = transformDirection(r, kZ);
        EXPECT_NEAR(dot(c0, c1), 0.0f, kTolerance);
        EXPECT_NEAR(dot(c1, c2), 0.0f, kTolerance);
        // The dot products alone would also accept a mirrored third column; the cross product
        // fixes the handedness.
        EXPECT_TRUE(near(cross(c0, c1), c2));
    }
    // Exactly down, of any length and zero sign, is the half turn about X.
    const Mat4 halfTurn = rotate(Mat4::identity(), 3.1415927f, kX);
    EXPECT_EQ(orientationFor({0, -1, 0}), halfTurn);
    EXPECT_EQ(orientationFor({-0.0f, -3, 0.0f}), halfTurn);
    // So is down with components too small to give an axis.
    EXPECT_EQ(rotationFromUp({1e-30f, -1, 0}), halfTurn);
}

TEST(TreeGeneration, DefaultTree) {
    LSystem system;
    system.derive();
    // The walk reads the tree from this shared string, which is emptied again afterwards so that
    // no later test finds it filled.
    treeString = system.takeModules();

    std::ostringstream out;
    // A path that can't be opened leaves the built-in settings in force, and the numbers below
    // depend on them.
    TreeGenerator generator("/nonexistent/treeconfig.txt", out);
    std::vector<Mat4> branchMatrices, leafMatrices;
    generator.walk(branchMatrices, leafMatrices, treeString, out);
    treeString.clear();

    EXPECT_EQ(branchMatrices.size(), 13385u);
    EXPECT_EQ(leafMatrices.size(), 86016u);
    // Up 18.7, a half turn about y, scale 0.05.
    const Mat4 toWorld = generator.treeToWorld();
    EXPECT_TRUE(near(transformPoint(toWorld, {}), {0, 18.7f, 0}));
    EXPECT_TRUE(near(transformPoint(toWorld, {1, 0, 2}), {-0.05f, 18.7f, -0.1f}));

    // The trunk comes last: 37 segments straight down from the origin, thickening.
    const std::size_t first = branchMatrices.size() - 37;
    for (std::size_t i = 0; i < 37; ++i) {
        // Thirteen segments at 0.9 of the width, eleven at full width and thirteen at 6 / 0.9 =
        // 6.67 make up the 37.
        const float width = i < 13 ? 5.4f : i < 24 ? 6.0f : 6.0f / 0.9f;
        SCOPED_TRACE(i);
        EXPECT_TRUE(near(branchMatrices[first + i], placed({0, -2.0f * static_cast<float>(i), 0}, kX, {0, -1, 0}, {0, 0, -1}, {width, 1, width})));
    }
}

TEST(TreeGeneration, SettingsComeFromTheFile) {
    const TempFile file("scale_x=2\nscale_y=3\nscale_z=4\ntree_y_pos=1\ntree_scale=0.5\nangle=90\n"
                        "step_size=5\nscale_factor=0.5\n");
    std::ostringstream out;
    TreeGenerator generator(file.path(), out);
    std::vector<Mat4> branchMatrices, leafMatrices;
    generator.walk(branchMatrices, leafMatrices, "!&F");
    EXPECT_TRUE(near(transformPoint(generator.treeToWorld(), {2, 0, 0}), {-1, 1, 0}));  // up 1, half turn, half size
    ASSERT_EQ(branchMatrices.size(), 1u);
    // At 90 degrees "&" lays the heading along +x and left along -y. The "!" halves the widths, 2
    // to 1 and 4 to 2, but not the length of 3.
    EXPECT_TRUE(near(branchMatrices[0], placed({}, {0, -1, 0}, kX, kZ, {1, 3, 2})));
    EXPECT_TRUE(near(generator.state.position, {5, 0, 0}));
}

TEST(TreeGenerationBounds, MatrixListsAreCapped) {
    TreeGeometry unlimited;
    unlimited.trunkMaxSpawnLevel = -1;
    unlimited.leafSpawnLevel = 0;
    // Each list has its own bound: ten segments are cut to 8, while the six leaves all fit and add
    // no message.
    const Walk walk(std::string(10, 'F') + "LLLLLL", unlimited, 8);
    EXPECT_EQ(walk.branchMatrices.size(), 8u);
    EXPECT_EQ(walk.leafMatrices.size(), 6u);
    // The turtle still moves past the bound.
    EXPECT_TRUE(near(walk.generator.state.position, {0, 20, 0}));

    const Walk leaves(std::string(10, 'L'), unlimited, 8);
    EXPECT_EQ(leaves.leafMatrices.size(), 8u);
    EXPECT_EQ(walk.output + leaves.output, "Tree has more than 8 branch segments; 2 of them were left out.\n"
                                           "Tree has more than 8 leaves; 2 of them were left out.\n");
}

TEST(TreeGenerationBounds, StackDepthIsCapped) {
    // Past the bound a "[" saves nothing and its "]" restores nothing, so the
    // outer "]" still finds the state saved before the deep nest.
    const Walk walk("F[[[[F]]]F]F", {}, kMaxTreeMatrices, 2);
    EXPECT_EQ(walk.output, "Tree string nests \"[\" deeper than 2; the deeper branches go on from where "
                           "their inner branch ended.\n");
    EXPECT_TRUE(walk.generator.stack.empty());
    ASSERT_EQ(walk.branchMatrices.size(), 4u);
    EXPECT_TRUE(near(transformPoint(walk.branchMatrices[3], {}), {0, 2, 0}));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(WalkTally, CountsWhatTheLimitsAndBoundsLeaveOut) {
    TreeGeometry low;
    low.trunkMaxSpawnLevel = 1;
    low.leafSpawnLevel = 3;
    // Levels: F0 F1 (F skipped twice) L below 3; "]" at 7 closes nothing.
    const Walk levels("FFFFL]L[[F]]", low);
    // Two segments are skipped in the opening run and one inside the nest, all at level 2. Skipped
    // leaves don't raise the level either, so both "L" fall below 3.
    EXPECT_EQ(levels.generator.tally.segmentsPastTrunkLevel, 3u);
    EXPECT_EQ(levels.generator.tally.leavesBelowLeafLevel, 2u);
    EXPECT_EQ(levels.generator.tally.unmatchedCloses, 1u);
    EXPECT_EQ(levels.generator.tally.firstUnmatchedClose, 5u);
    EXPECT_EQ(levels.generator.tally.deepestNesting, 2u);

    // Where the bounds first bite, as string positions; nesting past the stack
    // bound still counts.
    TreeGeometry unlimited;
    unlimited.trunkMaxSpawnLevel = -1;
    unlimited.leafSpawnLevel = 0;
    const Walk bounded("FFFLLL[[[]]]", unlimited, 2, 1);
    // Positions count from 0: the third "F" is at 2, the third "L" at 5, and the second "[" at 7
    // is the first that a stack of one can't save.
    EXPECT_EQ(bounded.generator.tally.firstDroppedSegment, 2u);
    EXPECT_EQ(bounded.generator.tally.firstDroppedLeaf, 5u);
    EXPECT_EQ(bounded.generator.tally.firstUnsavedState, 7u);
    EXPECT_EQ(bounded.generator.tally.deepestNesting, 3u);
}

TEST(TurtleSymbols, OnlyTheListedSymbolsActOnTheTurtle) {
    TreeGeometry everything;
    everything.trunkMaxSpawnLevel = -1;
    everything.leafSpawnLevel = 0;
    // An int counter is needed to cover all 256 byte values, since a char could never reach the
    // end of the loop.
    for (int c = 0; c < 256; ++c) {
        const char symbol = static_cast<char>(c);
        // Any symbol that acts changes the matrices, the turtle state or the
        // stack ("]" pops the "[" written first).
        const Walk walk(std::string("[") + symbol + "FL", everything);
        // The "F" and "L" after the tested symbol make a change of width or direction show up in
        // the matrices as well.
        const Walk plain("[FL", everything);
        const TurtleState& a = walk.generator.state;
        const TurtleState& b = plain.generator.state;
        const bool changed = walk.branchMatrices != plain.branchMatrices ||
                             walk.leafMatrices != plain.leafMatrices || a.level != b.level ||
                             !(a.position == b.position) || !(a.heading == b.heading) || !(a.left == b.left) ||
                             !(a.scale == b.scale) || walk.generator.stack.size() != plain.generator.stack.size();
        // The comparison works both ways: a listed symbol must change something, and an unlisted
        // one must change nothing.
        EXPECT_EQ(changed, kTurtleSymbols.find(symbol) != std::string_view::npos) << "symbol " << c;
    }
}

}  // namespace
}  // namespace orv
