#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "camera/camera.h"
#include "camera/demo_sequence.h"
#include "support/maths_matchers.h"

namespace orv {
namespace {

using test::near;

constexpr std::int64_t kTicksPerSecond = 10'000'000;

std::int64_t ticksOf(double seconds) { return std::llround(seconds * static_cast<double>(kTicksPerSecond)); }

// A sequence on a fake wall clock, driven frame by frame as the frame loop does.
class Flight : public ::testing::Test {
protected:
    static constexpr std::int64_t kT0 = 133'000'000'000'000'000;  // some day in 2022

    std::int64_t clock = kT0;
    std::ostringstream out;
    Camera camera;
    Vec3 initialPosition = camera.position;
    Vec3 initialFront = normalize(camera.front);
    DemoSequence demo{camera, [this] { return clock; }, out};
    DemoToggle toggle;

    // One frame: the wall clock moves on by wallSeconds, the frame clock by dt.
    void frame(float dt, double wallSeconds, bool f1Held = false) {
        clock += ticksOf(wallSeconds);
        toggle.update(f1Held, demo);
        if (demo.active) demo.step(dt);
    }
    void frame(float dt, bool f1Held = false) { frame(dt, dt, f1Held); }

    float currentDuration() const { return demo.currentMovement ? demo.currentMovement->duration() : -1.0f; }

    // Plays 60 fps frames until the movement with the given duration is current.
    void playUntil(float duration) {
        for (int i = 0; i < 60 * 70 && currentDuration() != duration; ++i) frame(1.0f / 60.0f);
        ASSERT_EQ(currentDuration(), duration);
    }
};

TEST_F(Flight, PlaysAllSevenMovementsInAboutSixtyFourSecondsAndRestoresThePose) {
    demo.start();
    ASSERT_TRUE(demo.active);
    std::vector<float> played{currentDuration()};
    const CameraMovement* current = demo.currentMovement;
    while (demo.active) {
        frame(1.0f / 60.0f);
        if (demo.active && demo.currentMovement != current) {
            current = demo.currentMovement;
            played.push_back(currentDuration());
        }
        ASSERT_LT(clock - kT0, ticksOf(70.0)) << "the flight does not end";
    }
    EXPECT_EQ(played, (std::vector<float>{8, 4, 10, 10, 15, 5, 12}));
    // Each switch waits for the next frame's advance: at most one frame per movement.
    EXPECT_NEAR(static_cast<double>(clock - kT0) / kTicksPerSecond, 64.0, 8.0 / 60.0);
    EXPECT_EQ(out.str(), "Demo Started \nDemo ended \n");
    EXPECT_EQ(camera.position, initialPosition);
    EXPECT_EQ(camera.front, initialFront);
    EXPECT_EQ(demo.currentMovement, nullptr);
    EXPECT_EQ(demo.movements.size(), 7u);  // rebuilt for the next start
}

TEST_F(Flight, SlowFrameAdvancesProgressButNotTheWallClockEnd) {
    demo.start();
    playUntil(4.0f);
    const std::int64_t end = demo.endTime;
    EXPECT_EQ(end, demo.startTime + 4 * kTicksPerSecond);
    const float before = camera.pathProgress;
    frame(0.2f);
    EXPECT_NEAR(camera.pathProgress - before, 0.05f, 1e-6f);
    EXPECT_EQ(demo.endTime, end);
}

TEST_F(Flight, WallClockEndsAMovementBeforeItsFollowerDoes) {
    demo.start();
    frame(0.001f, 8.0);  // the wall clock reaches movement 1's end at this advance
    EXPECT_EQ(currentDuration(), 4.0f);
    EXPECT_EQ(demo.startTime, kT0 + ticksOf(8.0));
    EXPECT_NEAR(camera.pathProgress, 0.001f / 4.0f, 1e-7f);  // its first update ran in the same frame
}

TEST_F(Flight, EndTimeIsTheDurationCutToWholeMilliseconds) {
    demo.movements.clear();
    demo.movements.push_back(std::make_unique<TargetMovement>(
        std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 2.0009f, Vec3{0, 0, -1}, 1));
    demo.start();
    EXPECT_EQ(demo.startTime, kT0);
    EXPECT_EQ(demo.endTime, kT0 + 2000 * 10000);
}

TEST_F(Flight, F1EndsTheFlightAndStartsItAgainFromTheFirstMovement) {
    demo.start();
    playUntil(15.0f);  // movement 5
    frame(1.0f / 60.0f, true);
    EXPECT_FALSE(demo.active);
    EXPECT_EQ(out.str(), "Demo Started \nDemo ended \n");
    EXPECT_EQ(camera.position, initialPosition);
    EXPECT_EQ(camera.front, initialFront);
    EXPECT_EQ(demo.currentMovement, nullptr);
    EXPECT_EQ(demo.movements.size(), 7u);

    // Held F1 toggles once; meanwhile the camera flies freely.
    for (int i = 0; i < 5; ++i) frame(1.0f / 60.0f, true);
    EXPECT_FALSE(demo.active);
    camera.position = {10, 20, 30};
    camera.yaw = 200.0f;
    camera.updateVectors();
    const Vec3 freeFront = normalize(camera.front);

    frame(1.0f / 60.0f, false);
    const std::int64_t pressedAt = clock + ticksOf(1.0f / 60.0f);
    frame(1.0f / 60.0f, true);
    EXPECT_EQ(out.str(), "Demo Started \nDemo ended \nDemo Started \n");
    EXPECT_TRUE(demo.active);
    EXPECT_EQ(demo.savedPosition, (Vec3{10, 20, 30}));
    EXPECT_EQ(demo.savedFront, freeFront);
    EXPECT_EQ(currentDuration(), 8.0f);
    EXPECT_EQ(demo.currentMovement, demo.movements.front().get());
    EXPECT_EQ(camera.pathPoints, demo.movements.front()->points());
    EXPECT_EQ(demo.startTime, pressedAt);
    EXPECT_NEAR(camera.pathProgress, (1.0f / 60.0f) / 8.0f, 1e-7f);

    // Ending it now gives back the pose of that second start.
    frame(1.0f / 60.0f, false);
    frame(1.0f / 60.0f, true);
    EXPECT_EQ(camera.position, (Vec3{10, 20, 30}));
    EXPECT_EQ(camera.front, freeFront);
}

TEST_F(Flight, SlowFirstFrameFinishesMovementOneWithoutMovingTheCamera) {
    demo.start();
    const Vec3 position = camera.position;
    const Vec3 front = camera.front;
    // Start-up time lands in the first frame's dt; the wall clock has barely moved.
    frame(9.0f, 0.016);
    EXPECT_EQ(currentDuration(), 8.0f);
    EXPECT_TRUE(demo.currentMovement->finished);
    EXPECT_EQ(camera.position, position);
    EXPECT_EQ(camera.front, front);

    frame(1.0f / 60.0f);
    EXPECT_EQ(currentDuration(), 4.0f);
    EXPECT_NE(camera.position, position);
}

TEST_F(Flight, FollowerErrorIsPrintedAndEndsTheFlightAsF1Does) {
    demo.movements.clear();
    demo.movements.push_back(std::make_unique<TargetMovement>(
        std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 4.0f, Vec3{0, 0, -1}, 0));
    demo.start();
    camera.position = {7, 7, 7};
    frame(1.0f / 60.0f);
    EXPECT_EQ(out.str(), "Demo Started \nFewer than 4 ctr points in followPathLookTarget!\nDemo ended \n");
    EXPECT_FALSE(demo.active);
    EXPECT_EQ(camera.position, initialPosition);
    EXPECT_EQ(demo.currentMovement, nullptr);
    EXPECT_EQ(demo.movements.size(), 7u);

    frame(1.0f / 60.0f, true);  // and the next start plays the real flight
    EXPECT_EQ(currentDuration(), 8.0f);
}

TEST_F(Flight, EmptyQueueEndsAtTheNextAdvance) {
    demo.movements.clear();
    demo.start();
    EXPECT_TRUE(demo.active);
    EXPECT_EQ(demo.currentMovement, nullptr);
    frame(1.0f / 60.0f);
    EXPECT_EQ(out.str(), "Demo Started \nDemo ended \n");
    EXPECT_FALSE(demo.active);
    EXPECT_EQ(demo.movements.size(), 7u);
}

// Counts its destruction, so the test sees which movements the sequence destroys.
class Probe : public CameraMovement {
public:
    explicit Probe(int& destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++destroyed_; }
    bool update(Camera&, float) override { return finished = true; }
    std::vector<Vec3> points() const override { return {}; }
    float duration() const override { return 100.0f; }

private:
    int& destroyed_;
};

// Played ahead of time, the flight puts the camera where the frame-by-frame
// flight at 60 frames a second is after the same seconds (to within a frame's
// movement: the simulated clock counts whole 100-ns ticks), and a play longer
// than the flight ends it with the pose restored.
TEST_F(Flight, PlayedAheadOfTimeTheCameraIsWhereTheFramesTakeIt) {
    demo.start();
    for (int k = 0; k < 600; ++k) frame(1.0f / 60.0f, 1.0 / 60.0);
    Camera played;
    std::ostringstream playedOut;
    SimulatedFlight simulated(played, playedOut);
    simulated.play(10.0f);
    EXPECT_TRUE(simulated.flight.active);
    EXPECT_TRUE(near(played.position, camera.position, 0.05f));
    EXPECT_TRUE(near(normalize(played.front), normalize(camera.front), 0.005f));

    Camera ended;
    SimulatedFlight whole(ended, playedOut);
    whole.play(120.0f);
    EXPECT_FALSE(whole.flight.active);
    EXPECT_TRUE(near(ended.position, initialPosition, 1e-6f));
}

TEST(DemoSequenceOwnership, DestroysMovementsAsTheyLeaveTheQueue) {
    int destroyed = 0;
    std::int64_t clock = 0;
    std::ostringstream out;
    Camera camera;
    {
        DemoSequence demo(camera, [&] { return clock; }, out);
        demo.movements.clear();
        for (int i = 0; i < 3; ++i) demo.movements.push_back(std::make_unique<Probe>(destroyed));
        demo.start();
        demo.step(0.1f);  // first probe reports its end
        demo.step(0.1f);  // and leaves the queue here
        EXPECT_EQ(destroyed, 1);
        demo.build();  // discards the other two
        EXPECT_EQ(destroyed, 3);
        demo.currentMovement = nullptr;
        demo.movements.push_back(std::make_unique<Probe>(destroyed));
    }
    EXPECT_EQ(destroyed, 4);
}

}  // namespace
}  // namespace orv
