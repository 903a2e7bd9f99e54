/*
 * Drives TargetMovement::update() with chosen time steps and checks the camera it writes to.
 * movement() builds one for a mode, cameraOn() makes a camera with the same path, the same
 * duration and a progress of 0, and poseOf() takes snapshots to compare before and after. The
 * camera carries the progress between updates while the movement carries the finished flag, so a
 * test has to keep using the same pair.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/camera.h"
#include "camera/camera_movement.h"
#include "support/maths_matchers.h"

namespace orv {
namespace {

using test::near;

// Evenly spaced control points make the Catmull-Rom segment between the second and third linear:
// at progress t the position is (1 + t, 0, 0), so 0.5 gives x = 1.5.
const std::vector<Vec3> kStraightPath{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
// Directions (and targets) along a line, so the spline value is easy to predict.
const std::vector<Vec3> kLook{{0, 0, -1}, {0, 0, -2}, {0, 0, -3}, {0, 0, -4}};

// A movement of the given mode along kStraightPath.
std::unique_ptr<TargetMovement> movement(int mode, float seconds) {
    // Modes 0 and 1 take one fixed vector, a point to look at in mode 0 and a direction in mode 1;
    // the others take a second list of points.
    if (mode == 0 || mode == 1) {
        return std::make_unique<TargetMovement>(kStraightPath, seconds, Vec3{0, 0, -2}, mode);
    }
    return std::make_unique<TargetMovement>(kStraightPath, kLook, seconds, mode);
}

// The start at (0, 5, 0) lies off the path, so a test can tell whether an update moved the camera
// and from which position it looked.
Camera cameraOn(const CameraMovement& m) {
    Camera camera;
    camera.position = {0, 5, 0};
    camera.pathPoints = m.points();
    camera.pathDuration = m.duration();
    camera.pathProgress = 0.0f;
    return camera;
}

// Compared with exact float equality, so even a slightly different value counts as a change.
// Progress, yaw and pitch are not part of it.
struct Pose {
    Vec3 position, front, right, up;
    bool operator==(const Pose&) const = default;
};
Pose poseOf(const Camera& c) { return {c.position, c.front, c.right, c.up}; }

class EveryMode : public ::testing::TestWithParam<int> {};

TEST_P(EveryMode, FourSecondsInOneSecondSteps) {
    auto m = movement(GetParam(), 4.0f);
    Camera camera = cameraOn(*m);
    for (const float expected : {0.25f, 0.5f, 0.75f}) {
        EXPECT_FALSE(m->update(camera, 1.0f));
        EXPECT_FLOAT_EQ(camera.pathProgress, expected);
        EXPECT_TRUE(near(camera.position, {1.0f + expected, 0, 0}, 1e-5f));
        EXPECT_FALSE(m->finished);
    }
    // At 0.75 the camera stands at x = 1.75. The fourth step reaches 1.0, which only ends the
    // movement, so this pose has to stay.
    const Pose before = poseOf(camera);
    EXPECT_TRUE(m->update(camera, 1.0f));
    EXPECT_EQ(camera.pathProgress, 1.0f);
    EXPECT_TRUE(m->finished);
    EXPECT_EQ(poseOf(camera), before);  // no snap to the third point
}

// 9 of 4 seconds would be a progress of 2.25; it is cut to exactly 1 and the camera stays at (0,
// 5, 0).
TEST_P(EveryMode, StepLongerThanTheMovementFinishesWithoutMoving) {
    auto m = movement(GetParam(), 4.0f);
    Camera camera = cameraOn(*m);
    const Pose before = poseOf(camera);
    EXPECT_TRUE(m->update(camera, 9.0f));
    EXPECT_TRUE(m->finished);
    EXPECT_EQ(camera.pathProgress, 1.0f);
    EXPECT_EQ(poseOf(camera), before);
}

TEST_P(EveryMode, BasisIsOrthonormalAndYawPitchUntouched) {
    auto m = movement(GetParam(), 4.0f);
    Camera camera = cameraOn(*m);
    // Angles that do not match the look direction: a follower writes the basis vectors directly
    // and must leave these alone.
    camera.yaw = 123.0f;
    camera.pitch = -12.0f;
    m->update(camera, 1.0f);
    EXPECT_NEAR(length(camera.front), 1.0f, 1e-6f);
    EXPECT_TRUE(near(camera.right, normalize(cross(camera.front, camera.worldUp))));
    EXPECT_TRUE(near(camera.up, normalize(cross(camera.right, camera.front))));
    EXPECT_EQ(camera.yaw, 123.0f);
    EXPECT_EQ(camera.pitch, -12.0f);
}

INSTANTIATE_TEST_SUITE_P(Followers, EveryMode, ::testing::Values(0, 1, 2, 3));

TEST(Followers, LookTargetLooksFromTheNewPosition) {
    auto m = movement(0, 4.0f);  // target (0, 0, -2)
    Camera camera = cameraOn(*m);
    // The view runs from the new position to the target, (0 - 1.5, 0, -2), so the position has to
    // be set before the front vector.
    m->update(camera, 2.0f);  // to (1.5, 0, 0)
    EXPECT_TRUE(near(camera.position, {1.5f, 0, 0}));
    EXPECT_TRUE(near(camera.front, normalize(Vec3{-1.5f, 0, -2})));
}

TEST(Followers, LookDirectionUsesTheFixedDirection) {
    auto m = movement(1, 4.0f);  // direction (0, 0, -2)
    Camera camera = cameraOn(*m);
    m->update(camera, 1.0f);
    EXPECT_TRUE(near(camera.front, {0, 0, -1}));
    EXPECT_TRUE(near(camera.right, {1, 0, 0}));
    EXPECT_TRUE(near(camera.up, {0, 1, 0}));
}

TEST(Followers, FollowDirectionTakesTheDirectionSpline) {
    // The outer directions are zero and the inner two weigh the same at 0.5, so the expected front
    // is (1, 0, -1) normalised, which none of the four points gives.
    const std::vector<Vec3> dirs{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 0}};
    TargetMovement m(kStraightPath, dirs, 4.0f, 2);
    Camera camera = cameraOn(m);
    m.update(camera, 2.0f);
    EXPECT_TRUE(near(camera.front, normalize(catmullRomPoint(dirs, 0.5f))));
    EXPECT_TRUE(near(camera.position, {1.5f, 0, 0}));
}

TEST(Followers, FollowTargetLooksFromThePreviousPosition) {
    // Mode 3 reads the position before moving it, the reverse of mode 0. Looking from the new
    // position would give (-1.5, 0, -2.5) instead.
    auto m = movement(3, 4.0f);
    Camera camera = cameraOn(*m);  // starts at (0, 5, 0)
    m->update(camera, 2.0f);
    // Target spline at 0.5 is (0, 0, -2.5), seen from (0, 5, 0), not from (1.5, 0, 0).
    EXPECT_TRUE(near(camera.front, normalize(Vec3{0, -5, -2.5f})));
    EXPECT_TRUE(near(camera.position, {1.5f, 0, 0}));
}

TEST(Followers, UnknownModesFollowATarget) {
    for (const int mode : {5, -1}) {
        auto asTarget = movement(3, 4.0f);
        TargetMovement other(kStraightPath, kLook, 4.0f, mode);
        Camera a = cameraOn(*asTarget);
        Camera b = cameraOn(other);
        asTarget->update(a, 1.0f);
        other.update(b, 1.0f);
        EXPECT_EQ(poseOf(b), poseOf(a)) << "mode " << mode;
    }
}

TEST(Followers, ExtraPathPointsAreIgnored) {
    std::vector<Vec3> five = kStraightPath;
    five.push_back({50, 50, 50});
    TargetMovement m(five, 4.0f, Vec3{0, 0, -1}, 1);
    Camera camera = cameraOn(m);
    m.update(camera, 2.0f);
    EXPECT_TRUE(near(camera.position, {1.5f, 0, 0}));
}

TEST(Followers, ShortListsRaiseTheirMessageAndChangeNothing) {
    const std::vector<Vec3> three(kStraightPath.begin(), kStraightPath.begin() + 3);
    struct Case {
        int mode;
        std::vector<Vec3> path;
        std::vector<Vec3> look;
        std::string message;
    };
    // A short path is reported before a short look list, as the case with three of each shows. The
    // texts are compared whole, down to their odd capitals.
    const Case cases[] = {
        {0, three, {}, "Fewer than 4 ctr points in followPathLookTarget!"},
        {1, {}, {}, "Fewer than 4 ctr points in followPathLookDirection!"},
        {2, three, kLook, "Fewer than 4 ctr points in followPathfollowDirection!"},
        {2, three, three, "Fewer than 4 ctr points in followPathfollowDirection!"},
        {2, kStraightPath, three, "Fewer than 4 dir points in followPathfollowDirection!"},
        {3, three, kLook, "Fewer than 4 ctr points in followPathfollowTarget!"},
        {3, kStraightPath, {}, "Fewer than 4 target points in followPathfollowTarget!"},
    };
    for (const Case& c : cases) {
        TargetMovement m = c.mode < 2 ? TargetMovement(c.path, 4.0f, Vec3{0, 0, -1}, c.mode)
                                      : TargetMovement(c.path, c.look, 4.0f, c.mode);
        Camera camera = cameraOn(m);
        // 0.5 plus 1 of 4 seconds would give 0.75, so an update that wrote before checking the
        // lists would show up below.
        camera.pathProgress = 0.5f;
        const Pose before = poseOf(camera);
        try {
            m.update(camera, 1.0f);
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(camera.pathProgress, 0.5f) << c.message;
        EXPECT_EQ(poseOf(camera), before) << c.message;
        EXPECT_FALSE(m.finished) << c.message;
    }
}

TEST(Movements, ConstructorsAndCopiesOfThePath) {
    TargetMovement fixed(kStraightPath, 4.0f, Vec3{1, 2, 3}, 0);
    EXPECT_EQ(fixed.target, (Vec3{1, 2, 3}));
    EXPECT_TRUE(fixed.lookPoints.empty());
    EXPECT_FALSE(fixed.finished);

    TargetMovement spline(kStraightPath, kLook, 6.0f, 2);
    EXPECT_EQ(spline.target, (Vec3{1, 1, 1}));
    EXPECT_EQ(spline.lookPoints.size(), 4u);
    EXPECT_FALSE(spline.finished);

    const CameraMovement& base = spline;
    EXPECT_EQ(base.duration(), 6.0f);
    auto copy = base.points();
    copy[0] = {9, 9, 9};
    EXPECT_EQ(spline.pathPoints[0], (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace orv
