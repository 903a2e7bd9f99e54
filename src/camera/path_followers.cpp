#include <stdexcept>

#include "camera/camera.h"

namespace orv {

namespace {

// Steps 3 and 4 shared by every follower: progress is advanced before the end
// check, and the finishing call leaves the camera in the pose of the previous one.
bool advanceProgress(Camera& camera, float dt) {
    camera.pathProgress += dt / camera.pathDuration;
    if (camera.pathProgress >= 1.0f) {
        camera.pathProgress = 1.0f;
        return true;
    }
    return false;
}

void setBasis(Camera& camera, Vec3 front) {
    camera.front = front;
    camera.right = normalize(cross(camera.front, camera.worldUp));
    camera.up = normalize(cross(camera.right, camera.front));
}

}  // namespace

bool Camera::followPathLookTarget(float dt, Vec3 target) {
    if (pathPoints.size() < 4) throw std::runtime_error("Fewer than 4 ctr points in followPathLookTarget!");
    if (advanceProgress(*this, dt)) return true;
    // The new position first: the camera looks at the target from where it now is.
    position = pathPoint(pathProgress);
    setBasis(*this, normalize(target - position));
    return false;
}

bool Camera::followPathLookDirection(float dt, Vec3 direction) {
    if (pathPoints.size() < 4) throw std::runtime_error("Fewer than 4 ctr points in followPathLookDirection!");
    if (advanceProgress(*this, dt)) return true;
    const Vec3 p = pathPoint(pathProgress);
    setBasis(*this, normalize(direction));
    position = p;
    return false;
}

bool Camera::followPathfollowDirection(float dt, const std::vector<Vec3>& directionPoints) {
    if (pathPoints.size() < 4) throw std::runtime_error("Fewer than 4 ctr points in followPathfollowDirection!");
    if (directionPoints.size() < 4) throw std::runtime_error("Fewer than 4 dir points in followPathfollowDirection!");
    if (advanceProgress(*this, dt)) return true;
    const Vec3 p = pathPoint(pathProgress);
    setBasis(*this, normalize(catmullRomPoint(directionPoints, pathProgress)));
    position = p;
    return false;
}

bool Camera::followPathfollowTarget(float dt, const std::vector<Vec3>& targetPoints) {
    if (pathPoints.size() < 4) throw std::runtime_error("Fewer than 4 ctr points in followPathfollowTarget!");
    if (targetPoints.size() < 4) throw std::runtime_error("Fewer than 4 target points in followPathfollowTarget!");
    if (advanceProgress(*this, dt)) return true;
    const Vec3 p = pathPoint(pathProgress);
    // Looks from the previous position toward the new target point, then moves.
    setBasis(*this, normalize(catmullRomPoint(targetPoints, pathProgress) - position));
    position = p;
    return false;
}

}  // namespace orv
