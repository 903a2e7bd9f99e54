// The frame the demo shows, captured from its starting camera pose after the
// demo's own start-up, checked against a ray-cast of the planet.
#include "app/frame_capture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <utility>

#include "app/frame_loop.h"
#include "app/globals.h"
#include "config/config.h"
#include "support/demo_scene.h"
#include "support/frame_pixels.h"
#include "support/gl_test_environment.h"

namespace {

using namespace orv;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr float kPlanetRadius = 15.0f;

class CapturedFrame : public test::DemoSceneTest {
protected:
    std::ostringstream quiet;
    Config cfg{"/nonexistent/config.txt", quiet};
    Camera cam;
    WindowState window;

    Image capture(float t) {
        cam.projection = projectionFor(cfg, kWidth, kHeight);
        window.window = test::glTestWindow();
        FixedClock clock(t);
        FrameLoop loop(cfg, window, cam, clock, quiet);
        loop.setStartTime(0.0f);
        loop.setPreviousTime(t - 0.016f);
        return renderFrame(loop, kWidth, kHeight);
    }

    // Where the ray through the pixel centre meets the planet, if it does.
    std::optional<Vec3> planetHit(int x, int y) const {
        const float tanHalf = std::tan(cfg.FOV * kDegreesToRadians * 0.5f);
        const float cx = ((static_cast<float>(x) + 0.5f) / kWidth * 2.0f - 1.0f) * tanHalf * kWidth / kHeight;
        const float cy = (1.0f - (static_cast<float>(y) + 0.5f) / kHeight * 2.0f) * tanHalf;
        const Vec3 d = normalize(cx * cam.right + cy * cam.up + cam.front);
        const Vec3 o = cam.position;
        const float b = dot(o, d);
        const float disc = b * b - (dot(o, o) - kPlanetRadius * kPlanetRadius);
        if (disc < 0.0f) return std::nullopt;
        const float t = -b - std::sqrt(disc);
        if (t < 0.0f) return std::nullopt;
        return o + t * d;
    }
};

TEST_F(CapturedFrame, PlanetFromTheStartingPose) {
    // The ray-cast knows only the planet: the tree and the sky stay out of this
    // frame, so the rest is the clear colour.
    const auto tree = std::exchange(scene.mainTree, nullptr);
    const auto sky = std::exchange(scene.skybox, nullptr);
    const Image image = capture(5.0f);  // daylight, no flare
    scene.mainTree = tree;
    scene.skybox = sky;
    int planetPixels = 0, mismatches = 0;
    float redSum = 0.0f, redSquares = 0.0f;
    long red = 0, green = 0, blue = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            const bool drawn = p[0] + p[1] + p[2] > 0;
            const auto hit = planetHit(x, y);
            if (hit.has_value() != drawn) ++mismatches;  // only along the rim
            if (!hit) {
                if (!drawn) {
                    EXPECT_EQ(p[3], 255);  // the clear colour, opaque black
                }
                continue;
            }
            ++planetPixels;
            red += p[0], green += p[1], blue += p[2];
            redSum += p[0];
            redSquares += static_cast<float>(p[0]) * p[0];
        }
    }
    // The planet fills the lower part of the frame, the sky the rest.
    ASSERT_GT(planetPixels, kWidth * kHeight / 10);
    ASSERT_LT(planetPixels, kWidth * kHeight / 2);
    EXPECT_LT(mismatches, 2 * kWidth) << "coverage differs from the ray-cast beyond the rim";
    EXPECT_EQ(image.pixel(kWidth / 2, 5)[0], 0);

    // Reddish and varied: the planet texture, not a flat fallback colour.
    EXPECT_GT(red, green);
    EXPECT_GT(green, blue);
    const auto count = static_cast<float>(planetPixels);
    const float mean = redSum / count;
    EXPECT_GT(std::sqrt(redSquares / count - mean * mean), 4.0f);
}

TEST_F(CapturedFrame, SunlitSideIsBrighterThanTheFarSide) {
    // From the side, level with the equator, so both halves show.
    cam.position = {0.0f, 0.0f, 50.0f};
    cam.updateVectors();
    const Image image = capture(5.0f);
    const Vec3 towardSun = normalize({10.0f, 50.0f, 0.0f});
    float sunlit = 0.0f, far = 0.0f;
    int sunlitCount = 0, farCount = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto hit = planetHit(x, y);
            if (!hit) continue;
            const float facing = dot(*hit * (1.0f / kPlanetRadius), towardSun);
            if (facing > 0.6f) sunlit += test::rgbAt(image, x, y).luminance(), ++sunlitCount;
            if (facing < -0.2f) far += test::rgbAt(image, x, y).luminance(), ++farCount;
        }
    }
    ASSERT_GT(sunlitCount, 100);
    ASSERT_GT(farCount, 100);
    EXPECT_GT(sunlit / static_cast<float>(sunlitCount), 3.0f * far / static_cast<float>(farCount));
}

TEST_F(CapturedFrame, NightDimsThePlanet) {
    const auto meanLuminance = [](const Image& image) { return test::meanLuminance(image, 0, 0, kWidth, kHeight); };
    EXPECT_LT(meanLuminance(capture(30.0f)), 0.5f * meanLuminance(capture(5.0f)));
}

}  // namespace
