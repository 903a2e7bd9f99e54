/*
 * Holds the eye as a target, a distance and two angles, and derives the matrices from them on each
 * call. Framing sets them all, along with the scene's centre and radius, on which the zoom limits
 * and the depth range rest. Orbiting and zooming leave the target alone; panning moves nothing
 * else.
 */
#include "orbit_camera.h"

#include <algorithm>
#include <cmath>

namespace orv::treetool {

namespace {

constexpr float kRadiansPerPixel = 0.008f;
constexpr float kPitchLimit = 89.0f * kDegreesToRadians;  // short of the poles, where "up" turns over
constexpr float kZoomPerStep = 0.9f;
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

}  // namespace

void OrbitCamera::frame(const Bounds& world, float aspect) {
    const Framing f = frameBounds(world, kFieldOfView, aspect);
    target_ = sceneCentre_ = f.target;
    sceneRadius_ = f.radius;
    distance_ = length(f.target - f.eye);
    pitch_ = std::asin(std::clamp(f.front.y, -1.0f, 1.0f));
    // Undoes front(): x over -z leaves sin over cos of the yaw, as the pitch's cosine cancels.
    yaw_ = std::atan2(f.front.x, -f.front.z);
}

Vec3 OrbitCamera::front() const {
    return {std::cos(pitch_) * std::sin(yaw_), std::sin(pitch_), -std::cos(pitch_) * std::cos(yaw_)};
}

void OrbitCamera::orbit(float dxPixels, float dyPixels) {
    yaw_ = std::remainder(yaw_ - dxPixels * kRadiansPerPixel, 2.0f * 3.14159265f);
    pitch_ = std::clamp(pitch_ - dyPixels * kRadiansPerPixel, -kPitchLimit, kPitchLimit);
}

void OrbitCamera::zoom(float steps) {
    distance_ = std::clamp(distance_ * std::pow(kZoomPerStep, steps), 0.01f * sceneRadius_, 100.0f * sceneRadius_);
}

void OrbitCamera::pan(float dxPixels, float dyPixels, int viewportHeight) {
    if (viewportHeight <= 0) return;
    const float unitsPerPixel =
        2.0f * distance_ * std::tan(0.5f * kFieldOfView) / static_cast<float>(viewportHeight);
    const Vec3 right = normalize(cross(front(), kUp));
    const Vec3 up = cross(right, front());
    target_ = target_ - (dxPixels * unitsPerPixel) * right + (dyPixels * unitsPerPixel) * up;
}

Mat4 OrbitCamera::view() const { return lookAt(eye(), front(), kUp); }

Mat4 OrbitCamera::projection(float aspect) const {
    const float toCentre = length(sceneCentre_ - eye());
    const float farZ = toCentre + 1.1f * sceneRadius_;
    // Inside the scene's sphere the difference turns negative, which a perspective cannot take; a
    // thousandth of farZ is then the floor, which also bounds the loss of depth precision.
    const float nearZ = std::max(toCentre - 1.1f * sceneRadius_, 1e-3f * farZ);
    return perspective(kFieldOfView, aspect, nearZ, farZ);
}

}  // namespace orv::treetool
