/*
 * Passes each step to the camera follower chosen by mode. The followers work on the camera's own
 * path, duration and progress, so DemoSequence::load must copy this movement's values there before
 * the first update.
 */
#include "camera/camera_movement.h"

#include <utility>

namespace orv {

TargetMovement::TargetMovement(std::vector<Vec3> path, float seconds, Vec3 fixedTarget, int followMode)
    : pathPoints(std::move(path)), pathDuration(seconds), target(fixedTarget), mode(followMode) {}

TargetMovement::TargetMovement(std::vector<Vec3> path, std::vector<Vec3> look, float seconds, int followMode)
    : pathPoints(std::move(path)), pathDuration(seconds), lookPoints(std::move(look)), mode(followMode) {}

bool TargetMovement::update(Camera& camera, float dt) {
    bool done = false;
    switch (mode) {
        case 0: done = camera.followPathLookTarget(dt, target); break;
        case 1: done = camera.followPathLookDirection(dt, target); break;
        case 2: done = camera.followPathfollowDirection(dt, lookPoints); break;
        default: done = camera.followPathfollowTarget(dt, lookPoints); break;
    }
    // Only ever set, never cleared: DemoSequence::advance reads it on the next frame and drops the
    // movement.
    if (done) finished = true;
    return done;
}

}  // namespace orv
