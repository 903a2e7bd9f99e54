/*
 * Compares the camera's built-in flight with a second copy of its data, then plays it. The first
 * test matches each queued movement against the table here, so a deliberate change to the flight
 * has to be made in both places. The second checks that neighbouring movements meet, and the last
 * runs each one at 60 frames a second on a single camera, watching its view direction and its
 * length.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/builtin_movements.h"

namespace orv {
namespace {

struct Row {
    int mode;
    float seconds;
    // The camera travels between the middle two control points; the outer two only shape the
    // curve.
    std::vector<Vec3> path;
    // Modes 0 and 1 look at this one point, while modes 2 and 3 take their view from the look
    // points.
    Vec3 target;               // (1, 1, 1) for the spline modes
    std::vector<Vec3> look;    // empty for the fixed modes
};

// The flight as it is meant to be, typed out independently of the source.
const std::vector<Row> kFlight{
    {3, 8, {{-29.45616f, 31.5766f, 55.03644f}, {-24.5468f, 31.5766f, 45.8637f}, {-7.19746f, 20.5772f, 22.4943f}, {-1, 19.4378f, 4}},
     {1, 1, 1}, {{0, -1, 0}, {0, 0, 0}, {0, 20, 0}, {0, 21, 0}}},
    {0, 4, {{-4.62599f, 19.4378f, 15.5978f}, {9.17398f, 19.2744f, 13.5905f}, {13.4976f, 19.2744f, 10.0529f}, {17.803f, 19.2744f, 1.11824f}},
     {0, 20, 0}, {}},
    {1, 10, {{67.5861f, 19.0544f, 9.27252f}, {14.18946f, 18.9878f, 8.63301f}, {-3.52466f, 18.9311f, 9.57963f}, {-19.12622f, 18.8444f, 11.3132f}},
     {-0.459219f, 0.00261791f, -0.395556f}, {}},
    {2, 10, {{-4.405825f, 18.9311f, 9.57963f}, {-3.52466f, 18.9311f, 9.57963f}, {-13.3037f, 18.9446f, 4.29517f}, {-13.3037f, 18.9446f, 5.154204f}},
     {1, 1, 1},
     {{-0.918438f, 0.00261791f, -0.395556f}, {-0.459219f, 0.00261791f, -0.395556f}, {0.918438f, 0.00261791f, -0.395556f}, {1.1021256f, 0.00261791f, -0.395556f}}},
    {2, 15, {{-13.3037f, 18.9446f, 5.154204f}, {-13.3037f, 18.9446f, 4.29517f}, {-1, 18.9446f, 24.29517f}, {-1, 18.9446f, 29.154203f}},
     {1, 1, 1},
     {{1.1021256f, 0.00261791f, -0.395556f}, {0.918438f, 0.00261791f, -0.395556f}, {0.1f, 0.1f, -0.9f}, {-0.05f, 0.2f, -1}}},
    {2, 5, {{-1, 18.9446f, 29.154203f}, {-1, 18.9446f, 24.29517f}, {-1, 18.9446f, 44.29517f}, {-1, 18.9446f, 53.154205f}},
     {1, 1, 1}, {{0.1f, 0.2f, -0.9f}, {0.1f, 0.1f, -0.9f}, {0.1f, -0.2f, -0.9f}, {0.1f, -0.3f, -0.9f}}},
    {2, 12, {{-1, 18.9446f, 44.29517f}, {-1, 18.9446f, 44.29517f}, {-1, 18.9446f, 44.29517f}, {-1, 18.9446f, 44.29517f}},
     {1, 1, 1}, {{0.1f, -0.3f, -0.9f}, {0.1f, -0.2f, -0.9f}, {0.1f, 0.2f, -0.9f}, {0.1f, 0.3f, -0.9f}}},
};

TEST(BuiltInMovements, MatchTheFlightTable) {
    const MovementQueue queue = builtInMovements();
    ASSERT_EQ(queue.size(), kFlight.size());
    for (std::size_t i = 0; i < kFlight.size(); ++i) {
        SCOPED_TRACE("movement " + std::to_string(i + 1));
        const Row& row = kFlight[i];
        // The queue hands out base pointers, but mode, target and look points belong to
        // TargetMovement, hence the cast. A movement of another type gives null and stops the test
        // before it is read.
        const auto* m = dynamic_cast<const TargetMovement*>(queue[i].get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->mode, row.mode);
        EXPECT_EQ(m->duration(), row.seconds);
        EXPECT_FALSE(m->finished);
        EXPECT_EQ(m->target, row.target);
        ASSERT_EQ(m->points().size(), row.path.size());
        for (std::size_t k = 0; k < row.path.size(); ++k) EXPECT_EQ(m->points()[k], row.path[k]) << "path point " << k;
        ASSERT_EQ(m->lookPoints.size(), row.look.size());
        for (std::size_t k = 0; k < row.look.size(); ++k) EXPECT_EQ(m->lookPoints[k], row.look[k]) << "look point " << k;
    }
}

// The check begins with movement 3 because the earlier joins are cuts: movement 1 ends at x =
// -7.19746 and movement 2 starts at x = 9.17398. From there on the points must be exactly equal,
// as where movement 3 ends and 4 starts at (-3.52466, 18.9311, 9.57963).
TEST(BuiltInMovements, ThreeToSevenJoinWithoutAJump) {
    const MovementQueue queue = builtInMovements();
    for (std::size_t i = 2; i + 1 < queue.size(); ++i) {
        // A movement runs from its second control point to its third.
        EXPECT_EQ(queue[i]->points()[2], queue[i + 1]->points()[1]) << "movement " << i + 1 << " into " << i + 2;
    }
}

TEST(BuiltInMovements, NeverRaiseAndFinishWithinTheirDuration) {
    MovementQueue queue = builtInMovements();
    Camera camera;
    for (auto& m : queue) {
        // A movement reads its path and progress from the camera, so these are loaded before its
        // first update. Without the reset it would start with the progress its predecessor ended
        // on.
        camera.pathPoints = m->points();
        camera.pathDuration = m->duration();
        camera.pathProgress = 0.0f;
        int frames = 0;
        while (!m->update(camera, 1.0f / 60.0f)) {
            ++frames;
            // 960 frames are 16 s, just above the longest movement of 15 s, so one that never
            // finishes fails here instead of looping forever.
            ASSERT_LT(frames, 60 * 16);
            // Movement 7 has four equal path points. A direction taken from such a path has length
            // zero, and dividing by that length would give NaN.
            ASSERT_TRUE(std::isfinite(camera.front.x) && std::isfinite(camera.front.y) && std::isfinite(camera.front.z));
        }
        // The finishing update is not counted. The tolerance of 0.05 s is three frames, room for
        // rounding in the summed progress.
        EXPECT_NEAR(static_cast<float>(frames) / 60.0f, m->duration(), 0.05f);
    }
}

}  // namespace
}  // namespace orv
