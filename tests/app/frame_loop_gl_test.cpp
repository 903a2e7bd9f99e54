#include "app/frame_loop.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/frame_capture.h"
#include "app/globals.h"
#include "app/input.h"
#include "config/config.h"
#include "render/light.h"
#include "render/material.h"
#include "support/gl_test_environment.h"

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

}  // namespace
