#pragma once
#include <vector>

#include "camera/camera.h"
#include "render/matrix.h"

namespace orv {

// One scripted camera movement along a spline. The demo sequence owns its
// movements through this base and destroys them through it.
class CameraMovement {
public:
    bool finished = false;  // set by update once the follower reports the end

    CameraMovement() = default;
    CameraMovement(const CameraMovement&) = delete;
    CameraMovement& operator=(const CameraMovement&) = delete;
    virtual ~CameraMovement() = default;

    // Moves the camera by dt seconds; true once the movement has reached its end.
    // Throws std::runtime_error when a point list is too short.
    virtual bool update(Camera& camera, float dt) = 0;
    // A copy of the path control points.
    virtual std::vector<Vec3> points() const = 0;
    // Length of the movement in seconds.
    virtual float duration() const = 0;
};

// A movement whose view is turned by one of the camera's four path followers:
//   mode 0: followPathLookTarget, target is a fixed point;
//   mode 1: followPathLookDirection, target is a fixed direction;
//   mode 2: followPathfollowDirection, lookPoints spline the view direction;
//   mode 3 and any other value: followPathfollowTarget, lookPoints spline the
//   point looked at.
class TargetMovement : public CameraMovement {
public:
    std::vector<Vec3> pathPoints;
    float pathDuration = 0.0f;  // seconds
    Vec3 target{1.0f, 1.0f, 1.0f};
    std::vector<Vec3> lookPoints;
    int mode = 0;

    // Modes 0 and 1; lookPoints stays empty.
    TargetMovement(std::vector<Vec3> path, float seconds, Vec3 fixedTarget, int followMode);
    // Modes 2 and 3; target is (1, 1, 1), which those modes do not read.
    TargetMovement(std::vector<Vec3> path, std::vector<Vec3> look, float seconds, int followMode);

    bool update(Camera& camera, float dt) override;
    std::vector<Vec3> points() const override { return pathPoints; }
    float duration() const override { return pathDuration; }
};

}  // namespace orv
