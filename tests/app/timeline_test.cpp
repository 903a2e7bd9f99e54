/*
 * Checks the levels that drive the show's light at hand-worked times. evaluateTimeline turns a
 * time and the time of the leaf switch into levels for sun, sky, branches, leaves and fireworks
 * lights, and applyTimeline copies such levels into the lights and materials it is pointed to.
 * Dusk is counted from the leaf switch while the flare keeps to fixed times, so the tests move the
 * switch to tell the two apart. The run windows of the fireworks and the falling leaves depend on
 * the time alone.
 */
#include "app/timeline.h"

#include <gtest/gtest.h>

#include "render/light.h"
#include "render/material.h"

namespace {

using orv::evaluateTimeline;

// The rows fit a four-second ramp from the switch: skyMix is (t - 20) / 4 held in 0 to 1, and the
// other levels are 1 - skyMix held between a floor and a ceiling of their own. At t = 23.6 skyMix
// is 0.9, which leaves 0.1 for the sun, the leaves and the branches; by t = 30 the branches have
// sunk further, to their lower floor of 0.05.
TEST(Timeline, DuskRampsWithLeafSwitch20) {
    struct Case {
        float t;
        float sun, sky, branch, leaf;
    };
    const Case cases[] = {
        {0.0f, 0.8f, 0.0f, 0.2f, 0.8f},     // day
        {20.8f, 0.8f, 0.2f, 0.2f, 0.8f},    // sun still at its ceiling
        {22.0f, 0.5f, 0.5f, 0.2f, 0.5f},
        {23.6f, 0.1f, 0.9f, 0.1f, 0.1f},
        {30.0f, 0.1f, 1.0f, 0.05f, 0.1f},   // night
    };
    for (const Case& c : cases) {
        const auto v = evaluateTimeline(c.t, 20.0f);
        EXPECT_NEAR(v.sunDiffuse, c.sun, 1e-5f) << c.t;
        EXPECT_NEAR(v.skyMix, c.sky, 1e-5f) << c.t;
        EXPECT_NEAR(v.branchAmbient, c.branch, 1e-5f) << c.t;
        EXPECT_NEAR(v.leafAmbient, c.leaf, 1e-5f) << c.t;
    }
}

// The flare climbs during the second after 55, holds 1, and falls during the second after 62, so
// 55.5 and 62.5 are the half-way points. Both lights are fixed multiples of it, 2 and 0.5.
TEST(Timeline, FlareRisesAt55AndFallsAfter62) {
    struct Case {
        float t, flare;
    };
    const Case cases[] = {{50.0f, 0.0f}, {55.5f, 0.5f}, {58.9f, 1.0f}, {59.0f, 1.0f},
                          {62.0f, 1.0f}, {62.5f, 0.5f}, {63.0f, 0.0f}, {70.0f, 0.0f}};
    for (const Case& c : cases) {
        const auto v = evaluateTimeline(c.t, 20.0f);
        EXPECT_NEAR(v.flare, c.flare, 1e-5f) << c.t;
        EXPECT_NEAR(v.fireworksLight1, 2.0f * c.flare, 1e-5f) << c.t;
        EXPECT_NEAR(v.fireworksLight2, 0.5f * c.flare, 1e-5f) << c.t;
    }
    const auto at625 = evaluateTimeline(62.5f, 20.0f);
    EXPECT_FLOAT_EQ(at625.fireworksLight1, 1.0f);
    EXPECT_FLOAT_EQ(at625.fireworksLight2, 0.25f);
}

// With the switch at 100 these times all come before dusk, though 56 and 63 lie in or at the end
// of the flare: neither the flare nor the fireworks may darken the sky.
TEST(Timeline, LateLeafSwitchKeepsDayThroughTheFireworks) {
    for (float t : {0.0f, 56.0f, 63.0f, 99.0f}) {
        const auto v = evaluateTimeline(t, 100.0f);
        EXPECT_FLOAT_EQ(v.sunDiffuse, 0.8f) << t;
        EXPECT_FLOAT_EQ(v.skyMix, 0.0f) << t;
    }
    EXPECT_FLOAT_EQ(evaluateTimeline(57.0f, 100.0f).flare, 1.0f);  // the flare does not move
    // Four seconds after the switch the ramp is complete: (104 - 100) / 4 = 1.
    EXPECT_FLOAT_EQ(evaluateTimeline(104.0f, 100.0f).skyMix, 1.0f);
}

// The fireworks window, 50 to 65, is wider than the flare's 55 to 63, so fireworks run for a while
// at both ends without the flare.
TEST(Timeline, EventWindowsIncludeBothEnds) {
    EXPECT_FALSE(orv::fireworksRunAt(49.99f));
    EXPECT_TRUE(orv::fireworksRunAt(50.0f));
    EXPECT_TRUE(orv::fireworksRunAt(65.0f));
    EXPECT_FALSE(orv::fireworksRunAt(65.01f));
    EXPECT_FALSE(orv::fallingLeavesRunAt(6.99f));
    EXPECT_TRUE(orv::fallingLeavesRunAt(7.0f));
    EXPECT_TRUE(orv::fallingLeavesRunAt(60.0f));
    EXPECT_FALSE(orv::fallingLeavesRunAt(60.01f));
}

// The frame's levels land in the lights and materials the draws read; the sun's
// ambient and specular, the lights' positions and the materials' other colours
// stay as they were, and an empty target is skipped.
TEST(Timeline, ApplyWritesTheGreyLevelsIntoLightsAndMaterials) {
    using orv::Vec3;
    orv::TimelineValues v;
    v.sunDiffuse = 0.5f;
    v.fireworksLight1 = 2.0f;
    v.fireworksLight2 = 0.5f;
    v.branchAmbient = 0.05f;
    v.leafAmbient = 0.1f;
    // The start value 1 differs from each level written below, so a target that was left out shows
    // up in the checks.
    const Vec3 one{1.0f, 1.0f, 1.0f};
    orv::Light sun{{0.1f, 0.1f, 0.1f}, {0.8f, 0.8f, 0.8f}, {0.2f, 0.2f, 0.2f}, {10, 50, 0}, {}, 0, 0, 0};
    orv::Light fireworks1{{}, one, one, {0, 30, -2}, {}, 0, 0, 2};
    // Both fireworks lights start equal; only their own levels can make them end at 2 and 0.5.
    orv::Light fireworks2 = fireworks1;
    orv::Material bark(one, one, one, 20.0f, nullptr);
    orv::Material leaf = bark;
    orv::Material fallingLeaves = bark;

    // One leaf level serves two materials, the leaves on the tree and the falling ones, so that
    // they darken together.
    orv::applyTimeline(v, {&sun, &fireworks1, &fireworks2, &bark, &leaf, &fallingLeaves});
    EXPECT_EQ(sun.diffuse, (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(sun.ambient, (Vec3{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(sun.specular, (Vec3{0.2f, 0.2f, 0.2f}));
    EXPECT_EQ(fireworks1.diffuse, (Vec3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(fireworks1.specular, (Vec3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(fireworks2.diffuse, (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(fireworks2.specular, (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(bark.ambient, (Vec3{0.05f, 0.05f, 0.05f}));
    EXPECT_EQ(leaf.ambient, (Vec3{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(fallingLeaves.ambient, (Vec3{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(leaf.diffuse, one);

    orv::applyTimeline(v, {});  // nothing built yet: nothing to write
}

}  // namespace
