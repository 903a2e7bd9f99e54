#include "render/sun_shadow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// The day and night levels of the sun's diffuse light (the timeline's ramp).
constexpr float kSunByDay = 0.8f;
constexpr float kSunByNight = 0.1f;
// The share of the sun a shadow takes away by day: the rest stands for the
// sky's light, which reaches the shade and which the lights do not model.
constexpr float kShadowDensity = 0.65f;

Vec3 column(const Mat4& m, int c) { return {m(c, 0), m(c, 1), m(c, 2)}; }

// Orthographic projection onto the box [l, r] × [b, t] × [−n, −f] of view space.
Mat4 orthographic(float halfWidth, float nearZ, float farZ) {
    Mat4 m = Mat4::identity();
    m(0, 0) = 1.0f / halfWidth;
    m(1, 1) = 1.0f / halfWidth;
    m(2, 2) = -2.0f / (farZ - nearZ);
    m(3, 2) = -(farZ + nearZ) / (farZ - nearZ);
    return m;
}

}  // namespace

BoundingSphere instancesBound(const std::vector<Mat4>& instances, float meshRadius, const Mat4& model) {
    if (instances.empty()) return {column(model, 3), 0.0f};
    constexpr float kFar = std::numeric_limits<float>::max();
    Vec3 low{kFar, kFar, kFar};
    Vec3 high{-kFar, -kFar, -kFar};
    float reach = 0.0f;
    for (const Mat4& instance : instances) {
        const Mat4 placed = model * instance;
        const Vec3 origin = column(placed, 3);
        low = {std::min(low.x, origin.x), std::min(low.y, origin.y), std::min(low.z, origin.z)};
        high = {std::max(high.x, origin.x), std::max(high.y, origin.y), std::max(high.z, origin.z)};
        const float longest =
            std::max({length(column(placed, 0)), length(column(placed, 1)), length(column(placed, 2))});
        reach = std::max(reach, meshRadius * longest);
    }
    // Around the box of the origins, grown by the farthest any vertex reaches.
    return {0.5f * (low + high), 0.5f * length(high - low) + reach};
}

BoundingSphere enclose(BoundingSphere a, BoundingSphere b) {
    const Vec3 offset = b.centre - a.centre;
    const float distance = length(offset);
    if (distance + b.radius <= a.radius) return a;
    if (distance + a.radius <= b.radius) return b;
    const float radius = 0.5f * (distance + a.radius + b.radius);
    return {a.centre + ((radius - a.radius) / distance) * offset, radius};
}

ShadowView fitShadowView(Vec3 towardSun, BoundingSphere casters, int mapSize) {
    const Vec3 direction = normalize(towardSun);
    // A radius of 0 (no casters) still gives an invertible projection.
    const float radius = std::max(casters.radius, 1e-3f);
    const Vec3 eye = casters.centre + 2.0f * radius * direction;
    // Any up that is not along the sun's direction.
    const Vec3 up = std::abs(direction.y) < 0.99f ? Vec3{0.0f, 1.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
    const Mat4 view = lookAt(eye, -direction, up);
    const Mat4 viewProjection = orthographic(radius, radius, 3.0f * radius) * view;
    // Clip space −1..1 to the map's 0..1.
    Mat4 toMap = Mat4::identity();
    for (int axis = 0; axis < 3; ++axis) {
        toMap(axis, axis) = 0.5f;
        toMap(3, axis) = 0.5f;
    }
    return {viewProjection, toMap * viewProjection, 2.0f * radius / static_cast<float>(std::max(mapSize, 1))};
}

float shadowStrength(float sunDiffuse) {
    return kShadowDensity * std::clamp((sunDiffuse - kSunByNight) / (kSunByDay - kSunByNight), 0.0f, 1.0f);
}

}  // namespace orv
