/*
 * Checks a camera that circles a target by what it puts on screen: most tests send points through
 * its projection and view matrices and judge the normalised coordinates. Each test frames the same
 * tree-sized box first, since the later drags and zoom steps are measured from that starting pose.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orbit_camera.h"

namespace orv::treetool {
namespace {

struct Clip {
    float x, y, z;  // normalised device coordinates
};

Clip project(const OrbitCamera& camera, float aspect, Vec3 p) {
    const Mat4 m = camera.projection(aspect) * camera.view();
    const Vec3 v = transformPoint(m, p);
    // The divisor is the fourth row of the column-major matrix applied to (p, 1); without this
    // division the ±1 limits would mean nothing.
    const float w = m.m[3] * p.x + m.m[7] * p.y + m.m[11] * p.z + m.m[15];
    return {v.x / w, v.y / w, v.z / w};
}

Bounds treeBounds() {
    Bounds b;
    b.add({-4.0f, 15.0f, -3.0f});
    b.add({4.0f, 23.7f, 3.0f});
    return b;
}

void expectInside(const OrbitCamera& camera, float aspect, const Bounds& b) {
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the index pick max or min for x, y and z: corner 5 (binary 101) is max
        // x, min y, max z.
        const Vec3 p{(corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                     (corner & 4) ? b.max.z : b.min.z};
        const Clip c = project(camera, aspect, p);
        EXPECT_LE(std::abs(c.x), 1.0f) << "corner " << corner;
        EXPECT_LE(std::abs(c.y), 1.0f) << "corner " << corner;
        EXPECT_LE(std::abs(c.z), 1.0f) << "corner " << corner;
    }
}

TEST(OrbitCamera, FramesTheWholeTreeFromAnySide) {
    const Bounds b = treeBounds();
    for (const float aspect : {0.5f, 1.0f, 2.5f}) {
        SCOPED_TRACE(aspect);
        OrbitCamera camera;
        camera.frame(b, aspect);
        const Clip centre = project(camera, aspect, camera.target());
        EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
        expectInside(camera, aspect, b);
        // Turned all the way round and over the top, near and far still hold the tree.
        for (int i = 0; i < 12; ++i) {
            camera.orbit(150.0f, -60.0f);
            expectInside(camera, aspect, b);
        }
    }
}

TEST(OrbitCamera, OrbitKeepsTheDistanceAndStopsShortOfThePoles) {
    OrbitCamera camera;
    camera.frame(treeBounds(), 1.0f);
    const float distance = length(camera.eye() - camera.target());
    const float height = camera.eye().y;
    camera.orbit(400.0f, 0.0f);
    EXPECT_NEAR(length(camera.eye() - camera.target()), distance, 1e-3f);
    EXPECT_NEAR(camera.eye().y, height, 1e-3f) << "a sideways drag only circles";
    camera.orbit(0.0f, 100000.0f);  // dragged down far past straight above
    EXPECT_NEAR(length(camera.eye() - camera.target()), distance, 1e-3f);
    EXPECT_GT(camera.eye().y, camera.target().y);
    // The view must end within about 8 degrees of straight down, yet never reach it: there the
    // view direction and the world's up are parallel and their cross product vanishes.
    EXPECT_LT(camera.front().y, -0.99f);
    EXPECT_GT(camera.front().y, -1.0f) << "the view's up stays defined";
}

TEST(OrbitCamera, PanKeepsThePointUnderTheCursor) {
    OrbitCamera camera;
    camera.frame(treeBounds(), 1.0f);
    const int height = 600;
    const Vec3 point = camera.target();
    // Orbiting leaves the target where it was, so the point is still at the centre of the screen
    // when the pan begins.
    camera.orbit(80.0f, 30.0f);
    camera.pan(60.0f, -40.0f, height);
    // The point moved by the drag on screen: right and up (the cursor's y goes down).
    const Clip after = project(camera, 1.0f, point);
    // With aspect 1 one unit is half the height, 300 pixels, so a drag of 60 must show as 0.2.
    EXPECT_NEAR(after.x * 0.5f * height, 60.0f, 0.5f);
    EXPECT_NEAR(after.y * 0.5f * height, 40.0f, 0.5f);
}

TEST(OrbitCamera, ZoomComesCloserWithinBounds) {
    OrbitCamera camera;
    camera.frame(treeBounds(), 1.0f);
    const float start = length(camera.eye() - camera.target());
    camera.zoom(2.0f);
    // Each step multiplies the distance by 0.9, and two steps give 0.81.
    EXPECT_NEAR(length(camera.eye() - camera.target()), start * 0.81f, 1e-3f);
    // Unclamped, 0.9 to the power of a million would underflow to zero, and the opposite zoom
    // would overflow to infinity.
    camera.zoom(1e6f);
    const float closest = length(camera.eye() - camera.target());
    EXPECT_GT(closest, 0.0f);
    camera.zoom(-1e6f);
    const float farthest = length(camera.eye() - camera.target());
    EXPECT_TRUE(std::isfinite(farthest));
    EXPECT_LT(farthest, 1000.0f * start);
    expectInside(camera, 1.0f, treeBounds());
}

}  // namespace
}  // namespace orv::treetool
