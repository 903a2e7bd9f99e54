#include "render/sun_shadow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace orv;

Mat4 placed(Vec3 at, float scaling) { return scale(translate(Mat4::identity(), at), {scaling, scaling, scaling}); }

// Every vertex of every instance lies inside the sphere; an instance scaled
// unevenly counts with its longest axis.
TEST(SunShadow, InstancesBoundHoldsEveryInstance) {
    const Mat4 model = placed({0.0f, 10.0f, 0.0f}, 2.0f);
    const std::vector<Mat4> instances{placed({-3.0f, 0.0f, 0.0f}, 1.0f), placed({3.0f, 0.0f, 0.0f}, 1.0f),
                                      scale(Mat4::identity(), {0.5f, 4.0f, 0.5f})};
    const BoundingSphere bound = instancesBound(instances, 1.5f, model);
    for (const Mat4& instance : instances) {
        const Mat4 world = model * instance;
        for (const Vec3 corner : {Vec3{1.5f, 0, 0}, Vec3{-1.5f, 0, 0}, Vec3{0, 1.5f, 0}, Vec3{0, -1.5f, 0},
                                  Vec3{0, 0, 1.5f}, Vec3{0, 0, -1.5f}}) {
            EXPECT_LE(length(transformPoint(world, corner) - bound.centre), bound.radius + 1e-4f);
        }
    }
    EXPECT_NEAR(bound.centre.y, 10.0f, 1e-5f);
    // Origins 12 apart in the world; the stretched one reaches 1.5 · 4 · 2 = 12.
    EXPECT_NEAR(bound.radius, 6.0f + 12.0f, 1e-4f);

    const BoundingSphere none = instancesBound({}, 1.0f, model);
    EXPECT_EQ(none.radius, 0.0f);
    EXPECT_EQ(none.centre, (Vec3{0.0f, 10.0f, 0.0f}));
}

TEST(SunShadow, EncloseTwoSpheres) {
    const struct {
        BoundingSphere a, b;
        BoundingSphere expected;
    } cases[] = {
        {{{0, 0, 0}, 1}, {{4, 0, 0}, 1}, {{2, 0, 0}, 3}},
        {{{0, 0, 0}, 5}, {{1, 0, 0}, 1}, {{0, 0, 0}, 5}},  // b inside a
        {{{1, 0, 0}, 1}, {{0, 0, 0}, 5}, {{0, 0, 0}, 5}},  // a inside b
        {{{0, 0, 0}, 0}, {{0, 3, 0}, 1}, {{0, 2, 0}, 2}},  // a point
    };
    for (const auto& tc : cases) {
        const BoundingSphere both = enclose(tc.a, tc.b);
        EXPECT_NEAR(length(both.centre - tc.expected.centre), 0.0f, 1e-5f);
        EXPECT_NEAR(both.radius, tc.expected.radius, 1e-5f);
    }
}

// The casters' sphere fills the map: its centre at the map's middle, its rim
// at the map's edges, its sunward point at depth 0 and the far one at 1. The
// ground below lies beyond, where the compare clamps to the far depth.
TEST(SunShadow, TheMapFitsTheCasters) {
    const BoundingSphere casters{{1.0f, 22.0f, -2.0f}, 8.0f};
    for (const Vec3 sun : {Vec3{10.0f, 50.0f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f}, Vec3{-3.0f, 0.5f, 2.0f}}) {
        const ShadowView view = fitShadowView(sun, casters, 2048);
        const Vec3 toSun = normalize(sun);
        const Vec3 middle = transformPoint(view.mapMatrix, casters.centre);
        EXPECT_NEAR(middle.x, 0.5f, 1e-5f);
        EXPECT_NEAR(middle.y, 0.5f, 1e-5f);
        EXPECT_NEAR(transformPoint(view.mapMatrix, casters.centre + casters.radius * toSun).z, 0.0f, 1e-5f);
        EXPECT_NEAR(transformPoint(view.mapMatrix, casters.centre - casters.radius * toSun).z, 1.0f, 1e-5f);
        // A point on the rim, across the sun's direction.
        const Vec3 across = normalize(cross(toSun, std::abs(toSun.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}));
        const Vec3 rim = transformPoint(view.mapMatrix, casters.centre + casters.radius * across);
        EXPECT_NEAR(std::hypot(rim.x - 0.5f, rim.y - 0.5f), 0.5f, 1e-5f);
        EXPECT_GT(transformPoint(view.mapMatrix, casters.centre - 3.0f * casters.radius * toSun).z, 1.0f);
        EXPECT_FLOAT_EQ(view.texelWorld, 16.0f / 2048.0f);
    }
}

TEST(SunShadow, StrengthFollowsTheSun) {
    const struct {
        float sunDiffuse;
        float strength;
    } cases[] = {{0.8f, 0.65f}, {0.45f, 0.325f}, {0.1f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.65f}};
    for (const auto& tc : cases) EXPECT_NEAR(shadowStrength(tc.sunDiffuse), tc.strength, 1e-6f) << tc.sunDiffuse;
}

}  // namespace
