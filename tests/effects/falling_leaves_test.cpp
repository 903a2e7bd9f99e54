// The falling-leaves simulation without GL: births, the step, the cross-fade.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/falling_leaves.h"
#include "support/maths_matchers.h"

namespace orv {
namespace {

using test::near;

// A scripted random source: hands out the queued values in order, then 32767
// (a birth chance that never wins), counting every draw.
struct Script {
    static inline std::vector<int> values;
    static inline size_t next = 0;
    static void reset(std::vector<int> v) {
        values = std::move(v);
        next = 0;
    }
    static int draw() {
        const int v = next < values.size() ? values[next] : 32767;
        ++next;
        return v;
    }
};

// A system as start-up leaves it: every particle unborn, clock at 0.
FallingLeaves unbornSystem() {
    FallingLeaves leaves(nullptr);
    leaves.start(20.0f);
    return leaves;
}

TEST(FallingLeavesStart, EveryParticleUnbornAndTheCrossFadeEndsAtTheLeafSwitch) {
    FallingLeaves leaves(nullptr);
    leaves.elapsed = 12.0f;
    leaves.active = false;
    leaves.particles[7].life = leaves.particles[7].maxLife = 4.0f;
    leaves.start(20.0f);
    EXPECT_TRUE(leaves.active);
    EXPECT_EQ(leaves.elapsed, 0.0f);
    EXPECT_EQ(leaves.stopTime, 60.0f);
    EXPECT_EQ(leaves.switchStart, 11.0f);
    EXPECT_EQ(leaves.switchStart + leaves.switchDuration + 5.0f, 20.0f) << "all leaf 5 s before the switch";
    EXPECT_EQ(leaves.spawnCentre, (Vec3{-0.0351089f, 17.1536f, -0.0129495f}));
    ASSERT_EQ(leaves.particles.size(), kFallingLeafCount);
    for (const LeafParticle& p : leaves.particles) {
        EXPECT_EQ(p.life, 0.0f);
        EXPECT_LT(p.maxLife, 0.0f);
    }
}

TEST(FallingLeavesBirth, FieldsFollowTheFirstDrawAndTheHeightTheSecond) {
    constexpr float kPi = 3.14159265f;
    const Vec3 centre{1.0f, 10.0f, -2.0f};
    struct Case {
        float a, b;
        float life, heightOffset, vx, vy, rotationSpeed, size, swayRadius, swaySpeed, bob;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 5.0f, 3.0f, -0.5f, -0.05f, -2.0f, 0.06f, 1.0f, 0.02f, 1.5f},
                          Case{1.0f, 0.0f, 8.0f, 2.7f, -0.8f, 0.05f, 2.0f, 0.24f, 4.0f, 0.62f, 5.0f},
                          Case{0.5f, 0.5f, 6.5f, 2.85f, -0.65f, 0.0f, 0.0f, 0.15f, 2.5f, 0.32f, 3.25f}}) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b);
        const LeafParticle p = birthParticle(centre, c.a, c.b);
        EXPECT_EQ(p.seed, c.a);
        EXPECT_FLOAT_EQ(p.life, c.life);
        EXPECT_FLOAT_EQ(p.maxLife, c.life);
        EXPECT_TRUE(near(p.basePosition, centre + Vec3{0, c.heightOffset, 0}, 1e-5f));
        EXPECT_EQ(p.position, p.basePosition);
        EXPECT_TRUE(near(p.velocity, {c.vx, c.vy, 0.0f}, 1e-6f));
        EXPECT_NEAR(p.rotation, 2 * kPi * c.a, 1e-5f);
        EXPECT_NEAR(p.swayAngle, 2 * kPi * c.a, 1e-5f);
        EXPECT_NEAR(p.rotationSpeed, c.rotationSpeed, 1e-6f);
        EXPECT_NEAR(p.size, c.size, 1e-6f);
        EXPECT_NEAR(p.swayRadius, c.swayRadius, 1e-6f);
        EXPECT_NEAR(p.swaySpeed, c.swaySpeed, 1e-6f);
        EXPECT_NEAR(p.bobAmplitude, c.bob, 1e-6f);
    }
}

TEST(FallingLeavesBirth, RespawnDrawsTheSeedFirstThenTheHeight) {
    FallingLeaves leaves(nullptr);
    leaves.spawnCentre = {0, 17, 0};
    Script::reset({32767, 0});
    const LeafParticle p = leaves.respawn(&Script::draw);
    EXPECT_EQ(Script::next, 2u);
    EXPECT_EQ(p.seed, 1.0f);
    EXPECT_FLOAT_EQ(p.basePosition.y, 19.7f);
}

TEST(FallingLeavesStep, UnbornParticlesDrawOnceEachAndWinBelowOneInAThousand) {
    FallingLeaves leaves = unbornSystem();
    // 32/32767 is just below 0.001, 33/32767 just above. A winner draws two more.
    Script::reset({33, 32, 16383, 0});
    ASSERT_TRUE(leaves.step(0.0f, &Script::draw));
    EXPECT_EQ(Script::next, 600u + 2u);  // dt 0 still gives every unborn particle its chance
    EXPECT_LT(leaves.particles[0].maxLife, 0.0f);
    EXPECT_GT(leaves.particles[1].maxLife, 0.0f);
    EXPECT_NEAR(leaves.particles[1].seed, 0.5f, 1e-4f);
    // dt 0 moves nothing: the newborn stays at its birth place.
    const LeafParticle born = birthParticle(leaves.spawnCentre, 16383.0f / 32767.0f, 0.0f);
    EXPECT_EQ(leaves.particles[1].basePosition, born.basePosition);
    EXPECT_EQ(leaves.particles[1].velocity, born.velocity);
    EXPECT_EQ(leaves.elapsed, 0.0f);
    // Unborn particles stay invisible.
    for (size_t i = 0; i < leaves.instances.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(leaves.instances[i].size, 0.0f) << i;
        }
    }
    EXPECT_GT(leaves.instances[1].size, 0.0f);
}

TEST(FallingLeavesStep, OneStepFollowsWindSwayBobAndSpin) {
    FallingLeaves leaves(nullptr);
    leaves.particles.assign(1, birthParticle({0, 0, 0}, 0.5f, 0.5f));
    leaves.instances.assign(1, LeafInstance{});
    leaves.elapsed = 0.0f;
    Script::reset({});
    ASSERT_TRUE(leaves.step(0.5f, &Script::draw));
    EXPECT_EQ(Script::next, 0u);  // a living particle draws nothing
    const LeafParticle& p = leaves.particles[0];
    // Expected values worked out independently in double precision.
    EXPECT_FLOAT_EQ(p.life, 6.0f);
    EXPECT_TRUE(near(p.velocity, {-1.1470800f, 0.0497495f, 0.1129285f}, 2e-5f));
    EXPECT_TRUE(near(p.basePosition, {-0.5735400f, 2.8748747f, 0.0564642f}, 2e-5f));
    EXPECT_TRUE(near(p.position, {-3.6324608f, 3.3049093f, -0.4371827f}, 1e-4f));
    EXPECT_NEAR(p.rotation, 3.1415927f, 1e-5f);

    const LeafInstance& inst = leaves.instances[0];
    EXPECT_EQ(inst.position, p.position);
    EXPECT_EQ(inst.size, p.size);
    EXPECT_EQ(inst.rotation, p.rotation);
    EXPECT_EQ(inst.opacity, 1.0f);
}

TEST(FallingLeavesStep, ALifeThatRunsOutExactlyIsRebornAndMovedInTheSameStep) {
    FallingLeaves leaves(nullptr);
    LeafParticle old = birthParticle({0, 0, 0}, 0.0f, 0.0f);
    old.life = 0.25f;
    old.basePosition = {100, 100, 100};
    leaves.particles.assign(1, old);
    leaves.instances.assign(1, LeafInstance{});
    leaves.spawnCentre = {0, 10, 0};
    Script::reset({32767, 32767});
    ASSERT_TRUE(leaves.step(0.25f, &Script::draw));
    EXPECT_EQ(Script::next, 2u);  // the two draws of a birth, no birth chance
    const LeafParticle& p = leaves.particles[0];
    EXPECT_EQ(p.seed, 1.0f);
    EXPECT_FLOAT_EQ(p.maxLife, 8.0f);
    EXPECT_FLOAT_EQ(p.life, 8.0f);  // the step's dt is not taken from the new life
    // Moved by the step at once: no longer at the birth place.
    EXPECT_NE(p.basePosition, (Vec3{0, 13, 0}));
    EXPECT_NEAR(p.basePosition.y, 13.0f, 0.1f);
}

TEST(FallingLeavesStep, PassingTheStopTimeTurnsTheSystemOffBeforeAnyParticleMoves) {
    FallingLeaves leaves = unbornSystem();
    leaves.elapsed = 59.99f;
    Script::reset({0, 0, 0});
    EXPECT_FALSE(leaves.step(0.02f, &Script::draw));
    EXPECT_FALSE(leaves.active);
    EXPECT_EQ(Script::next, 0u);
    EXPECT_LT(leaves.particles[0].maxLife, 0.0f);
    // Off for good.
    EXPECT_FALSE(leaves.step(0.02f, &Script::draw));
    EXPECT_NEAR(leaves.elapsed, 60.01f, 1e-4f);

    // Exactly at the stop time it still runs; a stop time of 0 never stops.
    for (const float stop : {60.0f, 0.0f}) {
        FallingLeaves running = unbornSystem();
        running.stopTime = stop;
        running.elapsed = 59.5f;
        EXPECT_TRUE(running.step(0.5f, &Script::draw)) << stop;
        EXPECT_TRUE(running.active);
    }
}

TEST(FallingLeavesStep, BirthsSpreadOverTheFirstSecondsWithTheProcessGenerator) {
    // At 60 steps a second each unborn particle survives a step with 0.999, so
    // about half of them are born after 693 steps.
    FallingLeaves leaves = unbornSystem();
    leaves.stopTime = 0.0f;
    int bornAfterOne = -1;
    for (int frame = 1; frame <= 693; ++frame) {
        leaves.step(1.0f / 60.0f);
        if (frame == 1) {
            bornAfterOne = 0;
            for (const LeafParticle& p : leaves.particles) bornAfterOne += p.maxLife > 0.0f;
        }
    }
    EXPECT_LE(bornAfterOne, 5);
    int born = 0;
    float lowest = 1e9f, highest = -1e9f;
    for (const LeafParticle& p : leaves.particles) {
        if (p.maxLife < 0.0f) continue;
        ++born;
        lowest = std::fmin(lowest, p.position.y);
        highest = std::fmax(highest, p.position.y);
        EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.z));
    }
    EXPECT_GT(born, 240);
    EXPECT_LT(born, 360);
    // They sway and bob around the spawn height (about 20), not far below the crown.
    EXPECT_GT(lowest, 10.0f);
    EXPECT_LT(highest, 30.0f);
}

TEST(FallingLeavesSwitch, CrossFadeFromPetalToLeaf) {
    struct Case {
        float elapsed, duration, texMix;
    };
    constexpr float S = 11.0f;
    for (const Case& c : {Case{S - 1.0f, 4, 1}, Case{S, 4, 1}, Case{S + 2.0f, 4, 0.5f}, Case{S + 4.0f, 4, 0},
                          Case{S + 10.0f, 4, 0}, Case{S - 0.001f, 0, 1}, Case{S, 0, 0}, Case{S, -1, 0},
                          Case{S + 1.0f, -1, 0}}) {
        FallingLeaves leaves(nullptr);
        leaves.switchStart = S;
        leaves.switchDuration = c.duration;
        leaves.elapsed = c.elapsed;
        EXPECT_FLOAT_EQ(leaves.texMix(), c.texMix) << "elapsed " << c.elapsed << " duration " << c.duration;
    }
}

}  // namespace
}  // namespace orv
