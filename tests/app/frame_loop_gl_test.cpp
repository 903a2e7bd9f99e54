#include "app/frame_loop.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <sstream>

#include "app/frame_capture.h"
#include "app/globals.h"
#include "app/input.h"
#include "config/config.h"
#include "render/light.h"
#include "effects/fireworks.h"
#include "render/material.h"
#include "sound/sound_cues.h"
#include "support/scoped_current_path.h"
#include "support/gl_test_environment.h"
#include "support/source_paths.h"

namespace {

using namespace orv;

class FrameLoopTest : public ::testing::Test {
protected:
    std::ostringstream configOut;
    Config cfg{"/nonexistent/config.txt", configOut};
    WindowState window;
    Camera cam;
    FixedClock clock{0.0};
    std::ostringstream out;
    FrameLoop loop{cfg, window, cam, clock, out};

    void SetUp() override {
        window.window = test::glTestWindow();
        scene.release();
    }
    void TearDown() override { scene.release(); }

    // Runs one frame at scene time t, returning what it printed on stdout.
    std::string frameAt(double t) {
        clock.set(t);
        ::testing::internal::CaptureStdout();
        loop.frame(/*present=*/false);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(FrameLoopTest, SlowStartPrintsTheFrameRateOnTheFirstFrame) {
    EXPECT_EQ(frameAt(3.0), "\rFPS: 1\n");
    EXPECT_FLOAT_EQ(loop.previousTime(), 3.0f);
    EXPECT_EQ(frameAt(3.5), "");
}

TEST_F(FrameLoopTest, TimelineReachesTheLightsAndMaterials) {
    auto grey = [](float v) { return Vec3{v, v, v}; };
    scene.sunLight = std::make_shared<Light>(Light{grey(0.1f), grey(0.8f), grey(0.2f), {10, 50, 0}, {}, 0, 0, 0});
    scene.fireworksLight1 = std::make_shared<Light>(Light{{}, grey(1), grey(1), {0, 30, -2}, {}, 0, 0, 2});
    scene.fireworksLight2 = std::make_shared<Light>(Light{{}, grey(1), grey(1), {10, 20, 20}, {}, 0, 0, 2});
    scene.leafMaterial = std::make_shared<Material>(grey(0.4f), grey(1), grey(0.01f), 20.0f, nullptr);
    scene.fallingLeavesMaterial = std::make_shared<Material>(grey(0.4f), grey(1), grey(0.01f), 20.0f, nullptr);

    frameAt(22.0);  // leafSwitch 20: halfway through dusk
    EXPECT_FLOAT_EQ(scene.sunLight->diffuse.x, 0.5f);
    EXPECT_FLOAT_EQ(scene.sunLight->ambient.x, 0.1f);  // untouched
    EXPECT_FLOAT_EQ(scene.fireworksLight1->diffuse.y, 0.0f);
    EXPECT_FLOAT_EQ(scene.leafMaterial->ambient.z, 0.5f);
    EXPECT_FLOAT_EQ(scene.fallingLeavesMaterial->ambient.x, 0.5f);

    frameAt(62.5);
    EXPECT_FLOAT_EQ(scene.fireworksLight1->diffuse.x, 1.0f);
    EXPECT_FLOAT_EQ(scene.fireworksLight1->specular.x, 1.0f);
    EXPECT_FLOAT_EQ(scene.fireworksLight2->diffuse.x, 0.25f);
    EXPECT_FLOAT_EQ(scene.sunLight->diffuse.x, 0.1f);
}

TEST_F(FrameLoopTest, FreeFlyRunsWhileNoFlightIsActive) {
    window.keys[kKeyW] = true;
    cam.projection = projectionFor(cfg, 1920, 1080);
    projectionMatrix = Mat4{};
    frameAt(1.0);  // dt 1 s at 5 units per second
    EXPECT_NEAR(cam.position.z, 19.7822f - 5.0f, 1e-4f);
    // The frame hands the camera's projection to the draws.
    EXPECT_EQ(cam.projection(2, 3), -1.0f);
    EXPECT_TRUE(projectionMatrix == cam.projection);
}

TEST_F(FrameLoopTest, FrameLeavesDepthTestingOnWithLessEqual) {
    frameAt(1.0);
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace

namespace {

using namespace orv;

class FrameLoopWithFlight : public FrameLoopTest {
protected:
    std::int64_t ticks = 0;
    std::ostringstream demoOut;
    DemoSequence demo{cam, [this] { return ticks; }, demoOut};

    void SetUp() override {
        FrameLoopTest::SetUp();
        loop.setDemo(&demo);
    }
};

TEST_F(FrameLoopWithFlight, HoldingF1TogglesOnceAndHandsOverToFreeFly) {
    demo.start();
    frameAt(0.1);
    const Vec3 flying = cam.position;
    EXPECT_NE(flying, (Camera{}.position));  // the flight has moved the camera

    window.keys[kKeyF1] = true;
    window.keys[kKeyK] = true;
    frameAt(0.2);
    EXPECT_FALSE(demo.active);
    EXPECT_NE(out.str(), "");  // free-fly in the same frame: K prints the pose
    frameAt(0.3);
    frameAt(0.4);
    EXPECT_FALSE(demo.active);  // still held: no second toggle
    window.keys[kKeyF1] = false;
    frameAt(0.5);
    window.keys[kKeyF1] = true;
    frameAt(0.6);
    EXPECT_TRUE(demo.active);
    EXPECT_EQ(demoOut.str(), "Demo Started \nDemo ended \nDemo Started \n");
}

TEST_F(FrameLoopWithFlight, KPrintsNothingDuringTheFlight) {
    demo.start();
    window.keys[kKeyK] = true;
    frameAt(0.1);
    EXPECT_EQ(out.str(), "");
}

// The soundtrack hears each frame's time, every rocket the fireworks launch
// (with the frame's e and the system's lifetime) and every press of M, and
// nothing else changes in the frame.
class HeardCues final : public sound::SoundCues {
public:
    std::vector<double> frames;
    std::vector<sound::RocketLaunch> rockets;
    int toggles = 0;
    void frameAt(double, double e) override { frames.push_back(e); }
    void rocketLaunched(const sound::RocketLaunch& launch) override { rockets.push_back(launch); }
    void toggleMute() override { ++toggles; }
};

TEST_F(FrameLoopTest, TheSoundtrackHearsFramesRocketsAndTheMuteKey) {
    {
        const test::ScopedCurrentPath inData(orv::test::dataDir());
        setupFireworks(clock);
    }
    HeardCues heard;
    loop.setSound(&heard);
    loop.setPreviousTime(49.9f);  // or the first step would span the whole launch
    // Two seconds into the fireworks' window at 10 frames a second: 15 rockets a
    // second from each of the four systems.
    for (int k = 0; k <= 20; ++k) {
        if (k == 3) recordKey(window, kKeyM, kActionPress);
        if (k == 4) recordKey(window, kKeyM, kActionRelease);
        if (k == 7) {  // a tap between two frames, twice
            for (int i = 0; i < 2; ++i) {
                recordKey(window, kKeyM, kActionPress);
                recordKey(window, kKeyM, kActionRelease);
            }
        }
        frameAt(50.0 + 0.1 * k);
    }
    loop.setSound(nullptr);
    releaseFireworks();

    ASSERT_EQ(heard.frames.size(), 21u);
    EXPECT_NEAR(heard.frames.back(), 52.0, 1e-4);
    EXPECT_EQ(heard.toggles, 3);
    // 1.5 rockets a frame from each of the four systems: 31 in 21 steps of 0.1 s, half a rocket still owed.
    EXPECT_EQ(heard.rockets.size(), 4u * 31u);
    for (const sound::RocketLaunch& r : heard.rockets) {
        EXPECT_TRUE(std::find_if(heard.frames.begin(), heard.frames.end(),
                                 [&](double e) { return std::fabs(e - r.e) < 1e-6; }) != heard.frames.end());
        EXPECT_FLOAT_EQ(r.rocketLifetime, r.system == 1 ? 4.0f : 3.0f);
        EXPECT_GT(r.distance, 0.0f);
        EXPECT_LE(std::fabs(r.pan), 1.0f);
    }
}

}  // namespace
