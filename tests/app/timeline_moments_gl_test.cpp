// The four moments of the timeline as the running demo shows them, each checked
// against what a viewer sees then: daylight and blossom, dusk with green leaves
// falling, the starry night, the fireworks lighting the sky and the tree. Every
// moment is a fresh scene built as the demo builds it, captured through the same
// path as the capture tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "config/config.h"
#include "support/demo_scene.h"
#include "support/frame_pixels.h"
#include "support/gl_test_environment.h"
#include "trees/tree_scene.h"

namespace {

using namespace orv;
using test::countPixels;
using test::meanLuminance;
using test::Rgb;
using test::rgbAt;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct View {
    Vec3 from;
    Vec3 at;
};

// Beside the tree, toward −x where the wind carries the falling leaves.
constexpr View kLeafView{{-3.0f, 19.0f, 22.0f}, {-6.0f, 19.0f, 0.0f}};
// Back from the tree: the crown low in the frame, the sky above it.
constexpr View kSkyView{{0.0f, 20.0f, 45.0f}, {0.0f, 24.0f, 0.0f}};
// Close to the crown.
constexpr View kCrownView{{0.0f, 24.0f, 14.0f}, {0.0f, 23.0f, 0.0f}};

class TimelineMoment : public ::testing::Test {
protected:
    // The demo's frame at the moment from the view: the scene is built at the
    // start time t − e, as the demo builds it before its frame loop.
    static Image capture(const Moment& moment, View view) {
        std::ostringstream quiet;
        test::buildDemoScene(moment.t - moment.e);
        ::testing::internal::CaptureStdout();
        mainTreeLeavesSwapped = false;  // a fresh run's tree shows blossom first
        Camera cam;
        aimCamera(cam, view.from, view.at);
        cam.projection = projectionFor(config, kWidth, kHeight);
        WindowState window;
        window.window = test::glTestWindow();
        window.framebufferWidth = kWidth;
        window.framebufferHeight = kHeight;
        FixedClock clock(moment.t);
        FrameLoop loop(config, window, cam, clock, quiet);
        const Image image = captureMoment(loop, clock, moment, kWidth, kHeight);
        ::testing::internal::GetCapturedStdout();
        scene.release();
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) EXPECT_EQ(image.rgba[i], 255) << "opaque";
        return image;
    }
};

// t = 10: a blue day sky over a blossoming (pink) crown.
TEST_F(TimelineMoment, DaylightBlossom) {
    const Image image = capture({10.0, 10.0}, {{0.0f, 22.0f, 30.0f}, {0.0f, 21.0f, 0.0f}});
    const float sky = meanLuminance(image, 0, 0, kWidth, kHeight / 6);
    EXPECT_GT(sky, 90.0f) << "a bright sky";
    const int blue = countPixels(image, 0, kHeight / 6, [](Rgb p) { return p.b > p.r + 10; });
    EXPECT_GT(blue, kWidth * kHeight / 6 / 2) << "most of the upper sky is blue";
    const int blossom = countPixels(image, 0, kHeight, [](Rgb p) { return p.r > p.g + 25 && p.b > p.g + 5 && p.r > 120; });
    EXPECT_GT(blossom, 400) << "a pink crown";
}

// t = 22.5, half a second into the green leaves: the sky darkens and the
// leaves that fall are green, not pink petals (their own clock has run since
// e = 7, as in the demo).
TEST_F(TimelineMoment, DuskWithGreenLeavesFalling) {
    const Image day = capture({10.0, 10.0}, kLeafView);
    const Image dusk = capture({22.5, 22.5}, kLeafView);
    const float daySky = meanLuminance(day, 0, 0, kWidth, kHeight / 4);
    const float duskSky = meanLuminance(dusk, 0, 0, kWidth, kHeight / 4);
    EXPECT_LT(duskSky, 0.8f * daySky) << "the sky darkens";
    EXPECT_GT(duskSky, 15.0f) << "but it is not yet night";

    const auto green = [](Rgb p) { return p.g > p.r + 6 && p.g > p.b + 6; };
    const auto pink = [](Rgb p) { return p.r > p.g + 25 && p.b > p.g; };
    EXPECT_GT(countPixels(dusk, 0, kHeight / 2, green), 40) << "green leaves in the air";
    EXPECT_LT(countPixels(dusk, 0, kHeight / 2, pink), 10) << "no pink petals";
    EXPECT_GT(countPixels(day, 0, kHeight / 2, pink), 0) << "while the day's fall is of petals";
}

// t = 45: a dark night sky with stars as points; the crown reads as dark green
// foliage, without pale edges.
TEST_F(TimelineMoment, NightSkyWithStarsAndADarkGreenCrown) {
    const Image night = capture({45.0, 45.0}, kSkyView);
    const int skyRows = kHeight / 3;
    EXPECT_LT(meanLuminance(night, 0, 0, kWidth, skyRows), 40.0f) << "a dark sky";
    const int stars = countPixels(night, 0, skyRows, [](Rgb p) { return p.luminance() > 140.0f; });
    EXPECT_GT(stars, 15) << "stars";
    EXPECT_LT(stars, kWidth * skyRows / 50) << "as points, not areas";

    const Image crown = capture({45.0, 45.0}, kCrownView);
    int leaves = 0, pale = 0;
    for (int y = kHeight / 2; y < kHeight * 3 / 4; ++y) {
        for (int x = kWidth / 3; x < kWidth * 2 / 3; ++x) {
            const Rgb p = rgbAt(crown, x, y);
            leaves += p.g >= p.r && p.g >= p.b ? 1 : 0;
            pale += p.lo() > 70 ? 1 : 0;
        }
    }
    const int area = (kHeight / 4) * (kWidth / 3);
    EXPECT_GT(leaves, area * 3 / 4) << "green foliage";
    EXPECT_LT(pale, area / 100) << "no pale leaf edges";
}

// The separate bright regions of a mask on a grid of cells, 4-connected.
int regions(const std::vector<bool>& cells, int columns, int rows) {
    std::vector<bool> seen(cells.size(), false);
    int found = 0;
    for (int start = 0; start < columns * rows; ++start) {
        if (!cells[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)]) continue;
        ++found;
        std::vector<int> stack{start};
        seen[static_cast<std::size_t>(start)] = true;
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            const int cx = c % columns, cy = c / columns;
            for (const auto [dx, dy] : std::array<std::array<int, 2>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
                const int nx = cx + dx, ny = cy + dy;
                if (nx < 0 || ny < 0 || nx >= columns || ny >= rows) continue;
                const auto n = static_cast<std::size_t>(ny * columns + nx);
                if (cells[n] && !seen[n]) {
                    seen[n] = true;
                    stack.push_back(static_cast<int>(n));
                }
            }
        }
    }
    return found;
}

// t = e = 57, the busiest moment: several separate bursts of different colours
// in the sky above the crown, and overlapping sparks do not add up to white.
// The frames before it run at 0.1 s from e = 50.
TEST_F(TimelineMoment, FireworksAreSeparateColouredBurstsWithoutWhiteOut) {
    const Image image = capture({57.0, 57.0, 70, 0.1}, kSkyView);
    const int skyRows = kHeight * 3 / 5;
    const auto spark = [](Rgb p) { return p.hi() > 130 && p.hi() - p.lo() > 70; };

    constexpr int kCell = 8;
    const int columns = kWidth / kCell, rows = skyRows / kCell;
    std::vector<bool> cells(static_cast<std::size_t>(columns * rows), false);
    std::array<int, 6> hues{};
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            int lit = 0;
            for (int y = cy * kCell; y < (cy + 1) * kCell; ++y) {
                for (int x = cx * kCell; x < (cx + 1) * kCell; ++x) {
                    const Rgb p = rgbAt(image, x, y);
                    if (!spark(p)) continue;
                    ++lit;
                    // Six hue sectors: red, yellow, green, cyan, blue, magenta.
                    const int hi = p.hi(), span = hi - p.lo();
                    float h = hi == p.r ? static_cast<float>(p.g - p.b) / static_cast<float>(span)
                              : hi == p.g ? 2.0f + static_cast<float>(p.b - p.r) / static_cast<float>(span)
                                          : 4.0f + static_cast<float>(p.r - p.g) / static_cast<float>(span);
                    if (h < -0.5f) h += 6.0f;
                    ++hues[static_cast<std::size_t>(std::clamp(static_cast<int>(h + 0.5f), 0, 6) % 6)];
                }
            }
            cells[static_cast<std::size_t>(cy * columns + cx)] = lit >= 6;
        }
    }
    EXPECT_GE(regions(cells, columns, rows), 4) << "several separate bright regions";
    const int sparks = countPixels(image, 0, skyRows, spark);
    const auto strongHues = std::count_if(hues.begin(), hues.end(), [&](int n) { return n > sparks / 25; });
    EXPECT_GE(strongHues, 3) << "in different colours";
    EXPECT_GT(sparks, kWidth * skyRows / 50) << "the bursts fill part of the sky";

    const int white = countPixels(image, 0, skyRows, [](Rgb p) { return p.lo() > 215; });
    EXPECT_LT(white, kWidth * skyRows / 200) << "only a small fraction of near-white pixels";
}

// The fireworks lights flare from t = 55: at 59 the crown is plainly brighter
// than at 54 from the same place.
TEST_F(TimelineMoment, FireworksLightsLightTheCrown) {
    const Image before = capture({54.0, 54.0}, kCrownView);
    const Image flare = capture({59.0, 59.0}, kCrownView);
    const int x0 = kWidth / 3, x1 = kWidth * 2 / 3, y0 = kHeight / 2, y1 = kHeight * 3 / 4;
    EXPECT_GT(meanLuminance(flare, x0, y0, x1, y1), 1.3f * meanLuminance(before, x0, y0, x1, y1));
}

}  // namespace
