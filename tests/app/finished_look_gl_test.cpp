// The finished look in the demo's own frames: the sun's shadow under the tree
// by day and none by night, several samples a pixel bringing the picture toward
// one drawn with many, and what the driver cannot give said once.
#include "app/finished_look.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "config/config.h"
#include "support/demo_scene.h"
#include "support/frame_pixels.h"
#include "support/gl_test_environment.h"
#include "support/scoped_current_path.h"
#include "support/source_paths.h"

namespace {

using namespace orv;
using test::meanLuminance;

struct View {
    Vec3 from;
    Vec3 at;
};

// Beside the trunk, looking down at the ground the crown shades.
constexpr View kGroundView{{1.5f, 17.0f, 3.0f}, {0.0f, 16.0f, 0.0f}};
// The whole tree against the sky.
constexpr View kTreeView{{0.0f, 22.0f, 30.0f}, {0.0f, 21.0f, 0.0f}};

struct Look {
    int samples = 0;
    bool shadows = false;
    int supersample = 1;
};

// Root mean square of the difference of two images of one size, all channels.
double rmse(const Image& a, const Image& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        if (i % 4 == 3) continue;
        const double d = static_cast<double>(a.rgba[i]) - static_cast<double>(b.rgba[i]);
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(a.rgba.size() / 4 * 3));
}

class FinishedLookFrame : public test::DemoSceneTest {
protected:
    std::ostringstream quiet;

    // The demo's frame at t from the view, drawn with the look; what the look
    // said goes to `said`.
    Image capture(float t, View view, Look look, int width, int height, std::ostringstream& said) {
        const test::ScopedCurrentPath inData(test::dataDir());  // the shadow map's shaders
        Config cfg{"/nonexistent/config.txt", quiet};
        cfg.antialiasing = look.samples;
        cfg.shadows = look.shadows;
        Camera cam;
        aimCamera(cam, view.from, view.at);
        cam.projection = projectionFor(cfg, width, height);
        WindowState window;
        window.window = test::glTestWindow();
        window.framebufferWidth = width * look.supersample;
        window.framebufferHeight = height * look.supersample;
        FixedClock clock(t);
        FrameLoop loop(cfg, window, cam, clock, said);
        // One second into the frame loop: the lights at t, and no falling
        // leaves yet, whose state each drawn frame would move on.
        loop.setStartTime(t - 1.0f);
        loop.setPreviousTime(t - 0.016f);
        ::testing::internal::CaptureStdout();
        Image image = renderFrame(loop, width, height, look.supersample);
        ::testing::internal::GetCapturedStdout();
        // The leaf pass leaves no coverage from alpha on.
        EXPECT_FALSE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
        return image;
    }
    Image capture(float t, View view, Look look, int width = 320, int height = 180) {
        return capture(t, view, look, width, height, quiet);
    }
};

// By day the ground under the crown loses most of the sun; by night, with the
// sun gone, shadows=1 draws exactly what shadows=0 does.
TEST_F(FinishedLookFrame, TheTreeShadesTheGroundByDayOnly) {
    const Image lit = capture(10.0f, kGroundView, {0, false});
    const Image shaded = capture(10.0f, kGroundView, {0, true});
    const float ground = meanLuminance(lit, 0, 130, 320, 180);
    const float shadedGround = meanLuminance(shaded, 0, 130, 320, 180);
    EXPECT_LT(shadedGround, 0.75f * ground) << "the ground under the crown is in shade";
    EXPECT_GT(shadedGround, 0.25f * ground) << "the shade keeps the sky's light";

    // At dusk the shadow fades with the sun.
    const float duskRatio = meanLuminance(capture(22.0f, kGroundView, {0, true}), 0, 130, 320, 180) /
                            meanLuminance(capture(22.0f, kGroundView, {0, false}), 0, 130, 320, 180);
    EXPECT_GT(duskRatio, shadedGround / ground);
    EXPECT_LT(duskRatio, 1.0f);

    EXPECT_EQ(capture(30.0f, kGroundView, {0, true}).rgba, capture(30.0f, kGroundView, {0, false}).rgba);
}

// Measured against the same moment drawn with 16 samples a pixel: 4 samples
// bring the difference well down, a 2× supersampled frame further.
TEST_F(FinishedLookFrame, MoreSamplesApproachTheReference) {
    const Image reference = capture(10.0f, kTreeView, {0, true, 4}, 320, 180);
    const double plain = rmse(capture(10.0f, kTreeView, {0, true}, 320, 180), reference);
    const double multisampled = rmse(capture(10.0f, kTreeView, {4, true}, 320, 180), reference);
    const double supersampled = rmse(capture(10.0f, kTreeView, {0, true, 2}, 320, 180), reference);
    EXPECT_LT(multisampled, 0.85 * plain);
    EXPECT_LT(supersampled, 0.6 * plain);
}

// What the driver cannot give is said in one line, once; the frames go on.
TEST_F(FinishedLookFrame, WhatTheDriverCannotGiveIsSaidOnce) {
    GLint most = 0;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    ASSERT_GE(most, 2) << "a 4.6 driver gives multisampling";
    std::ostringstream said;
    const Image many = capture(10.0f, kTreeView, {64, false}, 160, 90, said);
    EXPECT_EQ(said.str(), "antialiasing=64 is more than the graphics driver gives; using " + std::to_string(most) +
                              "\n");
    EXPECT_GT(meanLuminance(many, 0, 0, 160, 90), 50.0f);

    std::ostringstream tooLarge;
    FinishedLook look(4, false, tooLarge);
    look.beginFrame(largest + 1, 8);
    EXPECT_FALSE(look.multisampled());
    look.endFrame();
    look.beginFrame(largest + 1, 8);
    EXPECT_EQ(tooLarge.str(), "Antialiasing is off: the graphics driver cannot draw " + std::to_string(largest + 1) +
                                  "x8 pixels multisampled\n");
}

}  // namespace
