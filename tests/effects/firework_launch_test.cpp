/*
 * Checks the launch schedule, compute group count, report timer and launch-point mover as plain
 * arithmetic, without a GL context. A launch state is passed by reference from step to step, so
 * its clock, carry and launching flag build up and the order of calls within a test matters.
 * Expected values are worked out by hand from 15 rockets a second.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "effects/firework_launch.h"
#include "effects/particle_movement.h"

namespace orv {
namespace {

// Sets the duration alone; the tests rely on the defaults for the rest: launching on, clock and
// carry at zero.
LaunchState launchFor(float duration) {
    LaunchState s;
    s.duration = duration;
    return s;
}

TEST(RocketsToLaunch, CarryTurnsFractionsIntoWholeRocketsAtFifteenASecond) {
    LaunchState s = launchFor(5.0f);
    // 0.125 s at 15 a second is 1.875 rockets a step.
    const std::uint32_t expected[] = {1, 2, 2, 2, 2, 2, 2, 2};
    std::uint32_t total = 0;
    for (const std::uint32_t n : expected) {
        const std::uint32_t got = rocketsToLaunch(s, 0.125f);
        EXPECT_EQ(got, n);
        total += got;
    }
    EXPECT_EQ(total, 15u);
    // 0.125 and 1.875 are exact in binary, so the carry returns to zero with no rounding left
    // over.
    EXPECT_DOUBLE_EQ(s.carry, 0.0);
    EXPECT_FLOAT_EQ(s.clock, 1.0f);
    EXPECT_TRUE(s.launching);
}

TEST(RocketsToLaunch, SmallStepsKeepTheFractionUntilItMakesARocket) {
    LaunchState s = launchFor(5.0f);
    EXPECT_EQ(rocketsToLaunch(s, 1.0f / 60.0f), 0u);  // 0.25 of a rocket
    EXPECT_EQ(rocketsToLaunch(s, 1.0f / 60.0f), 0u);
    EXPECT_EQ(rocketsToLaunch(s, 1.0f / 60.0f), 0u);
    EXPECT_EQ(rocketsToLaunch(s, 1.0f / 60.0f), 1u);
    // 1/60 is not exact in binary, so the carry is compared with a tolerance.
    EXPECT_NEAR(s.carry, 0.0, 1e-6);
}

TEST(RocketsToLaunch, TheStepThatReachesTheDurationLaunchesNothingAndEndsLaunching) {
    LaunchState s = launchFor(1.0f);
    // 0.5 s makes 7.5 rockets: 7 go up and 0.5 stays in the carry.
    EXPECT_EQ(rocketsToLaunch(s, 0.5f), 7u);
    EXPECT_EQ(rocketsToLaunch(s, 0.5f), 0u) << "clock reaches exactly 1.0";
    EXPECT_FALSE(s.launching);
    const double carry = s.carry;
    EXPECT_EQ(rocketsToLaunch(s, 0.5f), 0u);
    EXPECT_FLOAT_EQ(s.clock, 1.0f) << "the clock stops with launching";
    EXPECT_EQ(s.carry, carry);
}

TEST(RocketsToLaunch, AbsurdStepsLaunchNothingOrAFewRockets) {
    const float huge = std::numeric_limits<float>::max();
    LaunchState s = launchFor(5.0f);
    EXPECT_EQ(rocketsToLaunch(s, huge), 0u);
    EXPECT_FALSE(s.launching);

    // Non-finite steps change nothing; the schedule goes on as before.
    s = launchFor(5.0f);
    const float inf = std::numeric_limits<float>::infinity();
    // The same state takes all three steps, so a NaN that slipped into clock or carry would also
    // spoil the 15 rockets expected afterwards.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
        EXPECT_EQ(rocketsToLaunch(s, bad), 0u);
        EXPECT_TRUE(s.launching);
        EXPECT_EQ(s.clock, 0.0f);
        EXPECT_EQ(s.carry, 0.0);
    }
    EXPECT_EQ(rocketsToLaunch(s, 1.0f), 15u);

    // 4.99 s makes 74.85 rockets, with the clock still just short of 5.
    s = launchFor(5.0f);
    EXPECT_EQ(rocketsToLaunch(s, 4.99f), 74u);  // the largest step that still launches
}

TEST(FireworksWorkGroups, CoverLiveParticlesAndNewRocketsWithAtLeastOneGroup) {
    struct Case {
        std::uint32_t active, rockets, groups;
    };
    // Groups hold 256 particles, rounded up: 200000 / 256 = 781.25 gives 782. The last sum is
    // 2^32, one more than 32 bits hold.
    const Case cases[] = {
        {0, 0, 1}, {0, 1, 1}, {255, 1, 1}, {256, 1, 2}, {200000, 0, 782},
        {std::numeric_limits<std::uint32_t>::max(), 1, 16777216},  // no wrap to zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fireworksWorkGroups(c.active, c.rockets), c.groups) << c.active << " + " << c.rockets;
    }
}

TEST(ParticleReportTimer, FiresOncePastOneSecondAndStartsAgain) {
    float timer = 0.0f;
    EXPECT_FALSE(advanceParticleReportTimer(timer, 0.5f));
    EXPECT_FALSE(advanceParticleReportTimer(timer, 0.5f)) << "exactly 1.0 is not past it";
    EXPECT_TRUE(advanceParticleReportTimer(timer, 0.01f));
    // The timer restarts from zero; the 0.01 s beyond the second is dropped.
    EXPECT_EQ(timer, 0.0f);
}

TEST(ParticleLinear, SlidesFromStartTowardsEndAndJumpsBackEveryPeriod) {
    const ParticleLinear mover({0.0f, 15.5f, 0.0f}, {3.0f, 15.5f, 0.0f}, 2.0f, 10.0f);
    struct Case {
        float t, x;
    };
    // At t = 11.5, 1.5 s of the 2 s period have passed: 0.75 of the 3 units is 2.25. At 12 the
    // period is complete and x is back at the start, never at 3.
    const Case cases[] = {{10.0f, 0.0f}, {11.0f, 1.5f}, {11.5f, 2.25f}, {12.0f, 0.0f}, {13.0f, 1.5f},
                          {9.0f, -1.5f}};  // before the start time it runs backwards past start
    for (const Case& c : cases) {
        const Vec3 p = mover.positionAt(c.t);
        EXPECT_FLOAT_EQ(p.x, c.x) << "t = " << c.t;
        EXPECT_FLOAT_EQ(p.y, 15.5f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
}

}  // namespace
}  // namespace orv
