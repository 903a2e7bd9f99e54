// Reproducible captures: every time a frame uses comes from its clock.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "config/config.h"
#include "effects/falling_leaves.h"
#include "effects/fireworks.h"
#include "support/demo_scene.h"
#include "support/frame_pixels.h"
#include "support/gl_test_environment.h"
#include "support/scoped_current_path.h"
#include "support/source_paths.h"

namespace {

using namespace orv;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

using FinaleCapture = test::DemoSceneTest;

// The finale at t = e = 61 after six seconds of frames: the fireworks take every
// time they use from the frame clock, so fresh systems played through the same
// frames give the same picture, however long the wall clock ran in between, and
// whether those frames were drawn or only stepped (as the capture tool replays
// the frames before a span). The tree and the falling leaves (whose random
// draws go on from run to run) stay out of the frame.
TEST_F(FinaleCapture, IsTheSameFrameEveryTime) {
    constexpr double kT = 61.0;
    constexpr int kFrames = 120;
    constexpr double kStep = 0.05;
    const auto tree = std::exchange(scene.mainTree, nullptr);
    FallingLeaves* const leaves = std::exchange(fallingLeaves, nullptr);
    std::ostringstream quiet;
    const Config cfg{"/nonexistent/config.txt", quiet};
    const auto finale = [&](bool drawEarlierFrames) {
        Camera cam;
        WindowState window;
        FixedClock clock(0.0);  // the start time: the systems are set up there
        {
            const test::ScopedCurrentPath inData(orv::test::dataDir());
            setupFireworks(clock);
        }
        cam.projection = projectionFor(cfg, kWidth, kHeight);
        window.window = test::glTestWindow();
        window.framebufferWidth = kWidth;  // the sparks' size on screen
        window.framebufferHeight = kHeight;
        FrameLoop loop(cfg, window, cam, clock, quiet);
        loop.setStartTime(0.0f);
        loop.setPreviousTime(static_cast<float>(kT - (kFrames + 1) * kStep));
        ::testing::internal::CaptureStdout();
        for (int k = kFrames; k >= 1; --k) {
            clock.set(kT - k * kStep);
            if (drawEarlierFrames) {
                loop.frame(/*present=*/false);
            } else {
                loop.advance();
            }
        }
        clock.set(kT);
        Image image = renderFrame(loop, kWidth, kHeight);
        ::testing::internal::GetCapturedStdout();
        return image;
    };
    const Image first = finale(/*drawEarlierFrames=*/true);
    const Image second = finale(/*drawEarlierFrames=*/false);
    scene.mainTree = tree;
    fallingLeaves = leaves;

    EXPECT_GT(test::countPixels(first, 0, kHeight / 2, test::isSpark), 50) << "the fireworks are in the frame";
    EXPECT_TRUE(first.rgba == second.rgba) << "two captures of the same moment differ";
}

}  // namespace
