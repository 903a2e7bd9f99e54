/*
 * Converts between the camera's angles and its basis vectors, and builds the projection; aimCamera
 * inverts the angle formula, then calls updateVectors so that both forms agree.
 */
#include "camera/camera.h"

#include <cmath>

#include "config/config.h"

namespace orv {

void Camera::updateVectors() {
    const float yawRad = yaw * kDegreesToRadians;
    const float pitchRad = pitch * kDegreesToRadians;
    front = normalize({std::cos(yawRad) * std::cos(pitchRad), std::sin(pitchRad),
                       std::sin(yawRad) * std::cos(pitchRad)});
    // Needs front not parallel to worldUp, or the cross product has no length; hence the pitch
    // limit short of 90 degrees.
    right = normalize(cross(front, worldUp));
    up = normalize(cross(right, front));
}

Mat4 projectionFor(const Config& cfg, int framebufferWidth, int framebufferHeight) {
    const float aspect = static_cast<float>(framebufferWidth) / static_cast<float>(framebufferHeight);
    return perspective(cfg.FOV * kDegreesToRadians, aspect, cfg.nearZ, cfg.farZ);
}

void aimCamera(Camera& camera, Vec3 from, Vec3 at) {
    const Vec3 d = normalize(at - from);
    camera.position = from;
    camera.pitch = std::asin(d.y) / kDegreesToRadians;
    camera.yaw = std::atan2(d.z, d.x) / kDegreesToRadians;
    // atan2 gives -180 to 180; looking along -Z yields -90, stored as 270 like the default yaw.
    if (camera.yaw < 0.0f) camera.yaw += 360.0f;
    camera.updateVectors();
}

}  // namespace orv
