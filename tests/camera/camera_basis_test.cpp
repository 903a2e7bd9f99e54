/*
 * Checks the camera's starting pose, the axes it derives from yaw and pitch in degrees, and the
 * projection matrix built from the configuration and the framebuffer size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "camera/camera.h"
#include "config/config.h"
#include "support/maths_matchers.h"

namespace {

using orv::test::near;

TEST(CameraBasis, StartsLookingDownMinusZ) {
    const orv::Camera camera;
    EXPECT_TRUE(near(camera.front, {0, 0, -1}, 1e-6f));
    EXPECT_TRUE(near(camera.right, {1, 0, 0}, 1e-6f));
    EXPECT_TRUE(near(camera.up, {0, 1, 0}, 1e-6f));
    EXPECT_TRUE(near(camera.position, {-3.37505f, 19.0924f, 19.7822f}, 0.0f));
}

TEST(CameraBasis, YawAndPitchTurnTheBasis) {
    orv::Camera camera;
    camera.yaw = 0.0f;  // along +X
    camera.pitch = 45.0f;
    // The axes follow the angles only through this call. Here front is (cos 45°, sin 45°, 0),
    // right is front × world up, normalised, and up is right × front.
    camera.updateVectors();
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(near(camera.front, {h, h, 0}, 1e-6f));
    EXPECT_TRUE(near(camera.right, {0, 0, 1}, 1e-6f));
    EXPECT_TRUE(near(camera.up, {-h, h, 0}, 1e-6f));
}

TEST(Projection, FollowsTheConfigurationAndFramebufferAspect) {
    std::ostringstream quiet;
    orv::Config config("/nonexistent/config.txt", quiet);
    config.FOV = 90.0f;
    config.nearZ = 0.1f;
    config.farZ = 100.0f;
    const orv::Mat4 p = orv::projectionFor(config, 1600, 800);
    // Indices are column first. With a 90° field of view the vertical scale is 1 / tan 45° = 1;
    // the depth terms are -(far + near) / (far - near) and -2 · far · near / (far - near).
    EXPECT_NEAR(p(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(p(0, 0), 0.5f, 1e-6f);  // aspect 2 from the framebuffer size
    EXPECT_NEAR(p(2, 2), -100.1f / 99.9f, 1e-6f);
    EXPECT_NEAR(p(3, 2), -20.0f / 99.9f, 1e-6f);
    EXPECT_EQ(p(2, 3), -1.0f);
    EXPECT_EQ(p(3, 3), 0.0f);
}

}  // namespace
