/*
 * Builds the scripted flight as a queue of movements, each with four control points and a
 * duration. The constructor used decides what the last argument may be: a single vector goes with
 * mode 0 (a point) or 1 (a direction), a list of look points with mode 2 (directions) or 3
 * (points). The first three movements cut from one place to another, while the later ones share
 * their end points.
 */
#include "camera/builtin_movements.h"

namespace orv {

MovementQueue builtInMovements() {
    // Four points make one spline segment, which runs from the second point to the third. The
    // outer two only shape the tangents: the curve leaves the second point along half the
    // difference between the third and the first. To keep a join, match a movement's third point
    // with the next one's second, in both the path and the look list.
    MovementQueue q;
    // 1: descends toward the tree while the look-at point climbs up the trunk.
    q.push_back(std::make_unique<TargetMovement>(
        std::vector<Vec3>{{-29.45616f, 31.5766f, 55.03644f},
                          {-24.5468f, 31.5766f, 45.8637f},
                          {-7.19746f, 20.5772f, 22.4943f},
                          {-1.0f, 19.4378f, 4.0f}},
        std::vector<Vec3>{{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 20.0f, 0.0f}, {0.0f, 21.0f, 0.0f}},
        8.0f, 3));
    // 2: passes the crown, looking at it.
    q.push_back(std::make_unique<TargetMovement>(
        std::vector<Vec3>{{-4.62599f, 19.4378f, 15.5978f},
                          {9.17398f, 19.2744f, 13.5905f},
                          {13.4976f, 19.2744f, 10.0529f},
                          {17.803f, 19.2744f, 1.11824f}},
        4.0f, Vec3{0.0f, 20.0f, 0.0f}, 0));
    // 3: a long glide with a fixed view direction.
    q.push_back(std::make_unique<TargetMovement>(
        std::vector<Vec3>{{67.5861f, 19.0544f, 9.27252f},
                          {14.18946f, 18.9878f, 8.63301f},
                          {-3.52466f, 18.9311f, 9.57963f},
                          {-19.12622f, 18.8444f, 11.3132f}},
        10.0f, Vec3{-0.459219f, 0.00261791f, -0.395556f}, 1));
    // 4 to 7 join without a jump: each starts where the previous one ends.
    q.push_back(std::make_unique<TargetMovement>(
        std::vector<Vec3>{{-4.405825f, 18.9311f, 9.57963f},
                          {-3.52466f, 18.9311f, 9.57963f},
                          {-13.3037f, 18.9446f, 4.29517f},
                          {-13.3037f, 18.9446f, 5.154204f}},
        std::vector<Vec3>{{-0.918438f, 0.00261791f, -0.395556f},
                          {-0.459219f, 0.00261791f, -0.395556f},
                          {0.918438f, 0.00261791f, -0.395556f},
                          {1.1021256f, 0.00261791f, -0.395556f}},
        10.0f, 2));
    // 5: starts at (-13.3037, 18.9446, 4.29517), the third point of movement 4, and takes over its
    // third look direction too.
    q.push_back(std::make_unique<TargetMovement>(
        std::vector<Vec3>{{-13.3037f, 18.9446f, 5.154204f},
                          {-13.3037f, 18.9446f, 4.29517f},
                          {-1.0f, 18.9446f, 24.29517f},
                          {-1.0f, 18.9446f, 29.154203f}},
        std::vector<Vec3>{{1.1021256f, 0.00261791f, -0.395556f},
                          {0.918438f, 0.00261791f, -0.395556f},
                          {0.1f, 0.1f, -0.9f},
                          {-0.05f, 0.2f, -1.0f}},
        15.0f, 2));
    // 6: backs away along +Z from 24.29517 to 44.29517 while still facing -Z, as the view sinks
    // from y 0.1 to -0.2.
    q.push_back(std::make_unique<TargetMovement>(
        std::vector<Vec3>{{-1.0f, 18.9446f, 29.154203f},
                          {-1.0f, 18.9446f, 24.29517f},
                          {-1.0f, 18.9446f, 44.29517f},
                          {-1.0f, 18.9446f, 53.154205f}},
        std::vector<Vec3>{{0.1f, 0.2f, -0.9f}, {0.1f, 0.1f, -0.9f}, {0.1f, -0.2f, -0.9f}, {0.1f, -0.3f, -0.9f}},
        5.0f, 2));
    // 7: holds the camera still and tilts the view upward.
    q.push_back(std::make_unique<TargetMovement>(
        std::vector<Vec3>(4, Vec3{-1.0f, 18.9446f, 44.29517f}),
        std::vector<Vec3>{{0.1f, -0.3f, -0.9f}, {0.1f, -0.2f, -0.9f}, {0.1f, 0.2f, -0.9f}, {0.1f, 0.3f, -0.9f}},
        12.0f, 2));
    // The durations add up to 8 + 4 + 10 + 10 + 15 + 5 + 12 = 64 s; changing one changes the
    // length flightSeconds reports.
    return q;
}

}  // namespace orv
