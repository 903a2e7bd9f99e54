/*
 * Checks the spline that moves the camera, where the whole part of the parameter picks a segment
 * and the fraction is the place within it. A segment needs four neighbouring points and runs
 * between its middle two, so n points give n - 3 segments. Most tests use points spaced evenly on
 * a line, where the expected x can be worked out by hand.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "camera/camera.h"
#include "support/maths_matchers.h"

namespace orv {
namespace {

using test::near;

const std::vector<Vec3> kLine{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};

TEST(CatmullRom, StraightLineRunsFromSecondToThirdPoint) {
    EXPECT_TRUE(near(catmullRomPoint(kLine, 0.0f), {1, 0, 0}));
    EXPECT_TRUE(near(catmullRomPoint(kLine, 0.5f), {1.5f, 0, 0}));
    EXPECT_TRUE(near(catmullRomPoint(kLine, 0.999f), {1.999f, 0, 0}, 1e-4f));
}

TEST(CatmullRom, CurvedSegmentMatchesTheBasisWeights) {
    // At u = 0.5 the weights are (-1, 9, 9, -1) / 16.
    const std::vector<Vec3> bent{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 4, 5}};
    // x is (9 · 1 + 9 · 2 - 3) / 16 = 1.5; in z only the last point counts, with its weight of -1.
    EXPECT_TRUE(near(catmullRomPoint(bent, 0.5f), {1.5f, (9.0f - 4.0f) / 16.0f, -5.0f / 16.0f}));
}

// With too few points the free function returns the origin, but the camera returns its own
// position, so a short path does not throw it to the origin.
TEST(CatmullRom, FewerThanFourPoints) {
    const std::vector<Vec3> three{{5, 5, 5}, {6, 6, 6}, {7, 7, 7}};
    EXPECT_EQ(catmullRomPoint(three, 0.5f), (Vec3{0, 0, 0}));
    EXPECT_EQ(catmullRomPoint({}, 0.5f), (Vec3{0, 0, 0}));

    Camera camera;
    camera.position = {4, 5, 6};
    camera.pathPoints = three;
    EXPECT_EQ(camera.pathPoint(0.5f), (Vec3{4, 5, 6}));
}

TEST(CatmullRom, SegmentIndexWrapsOverTheSegments) {
    // Six points on a line: three segments, starting at points 0, 1 and 2.
    const std::vector<Vec3> six{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    struct Case {
        float s;
        float x;
    };
    // The segment is floor(s) modulo 3. For s = 4.5 that is segment 1 at u = 0.5, so x = 2.5; for
    // s = -1 it is segment 2 at u = 0, so x = 3.
    for (const Case c : {Case{0.25f, 1.25f}, Case{1.5f, 2.5f}, Case{2.0f, 3.0f}, Case{3.0f, 1.0f}, Case{4.5f, 2.5f},
                         // Negative parameters wrap the same way instead of indexing before the list.
                         Case{-1.0f, 3.0f}, Case{-2.0f, 2.0f}}) {
        EXPECT_TRUE(near(catmullRomPoint(six, c.s), {c.x, 0, 0})) << "s = " << c.s;
    }

    Camera camera;
    camera.pathPoints = six;
    EXPECT_TRUE(near(camera.pathPoint(1.5f), {2.5f, 0, 0}));
}

TEST(CatmullRom, FollowersOnlyReachTheFirstFourPoints) {
    std::vector<Vec3> five = kLine;
    // The fifth point lies far off the line, so any weight given to it would show in the result.
    five.push_back({100, 100, 100});
    EXPECT_TRUE(near(catmullRomPoint(five, 0.5f), {1.5f, 0, 0}));
}

TEST(CatmullRom, NonFiniteOrHugeParameterStaysInsideTheList) {
    const std::vector<Vec3> five{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    // NaN and infinity have no segment, so they must come out in the result rather than be turned
    // into an index.
    EXPECT_TRUE(std::isnan(catmullRomPoint(five, std::numeric_limits<float>::quiet_NaN()).x));
    EXPECT_FALSE(std::isfinite(catmullRomPoint(five, std::numeric_limits<float>::infinity()).x));
    // 1e30 is even: segment 0 at u = 0.
    EXPECT_TRUE(near(catmullRomPoint(five, 1e30f), {1, 0, 0}));
}

}  // namespace
}  // namespace orv
