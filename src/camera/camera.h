#pragma once
#include <vector>

#include "render/matrix.h"

namespace orv {

struct Config;

// The one camera, moved either by the free-fly controls or by a scripted movement.
// Free-fly changes position, yaw and pitch and rebuilds the basis; scripted
// movements write position, front, right and up directly and leave yaw and pitch
// alone.
struct Camera {
    Vec3 position{-3.37505f, 19.0924f, 19.7822f};
    Vec3 front{0.0f, 0.0f, -1.0f};
    Vec3 up{};
    Vec3 right{};
    Vec3 worldUp{0.0f, 1.0f, 0.0f};
    float yaw = 270.0f;  // degrees; 270 looks along -Z
    float pitch = 0.0f;  // degrees, kept within [-89, 89] by the free-fly step
    float movementSpeed = 5.0f;        // units per second
    float mouseSensitivity = 0.05f;    // degrees per cursor unit
    Mat4 projection{};

    // State of the current scripted movement.
    std::vector<Vec3> pathPoints;
    float pathDuration = 0.0f;
    float pathProgress = 0.0f;

    Camera() { updateVectors(); }

    // front, right and up from yaw, pitch and worldUp.
    void updateVectors();

    // Catmull-Rom point of pathPoints at parameter s; the current position when
    // there are fewer than 4 points.
    Vec3 pathPoint(float s) const;

    // Path followers: advance pathProgress by dt / pathDuration and move along the
    // spline through pathPoints. Each returns true once the movement has finished
    // (the camera is not moved on that call) and throws std::runtime_error when a
    // point list is too short.
    bool followPathLookTarget(float dt, Vec3 target);
    bool followPathLookDirection(float dt, Vec3 direction);
    bool followPathfollowDirection(float dt, const std::vector<Vec3>& directionPoints);
    bool followPathfollowTarget(float dt, const std::vector<Vec3>& targetPoints);
};

// Catmull-Rom point of the given control points at parameter s; (0, 0, 0) with
// fewer than 4 points.
Vec3 catmullRomPoint(const std::vector<Vec3>& points, float s);

// The perspective projection for a framebuffer size and the configured field of
// view and clip distances.
Mat4 projectionFor(const Config& config, int framebufferWidth, int framebufferHeight);

// Places the camera at from, looking toward at (its yaw and pitch from the
// direction), and updates its basis.
void aimCamera(Camera& camera, Vec3 from, Vec3 at);

}  // namespace orv
