#include "framing.h"

#include <algorithm>
#include <cmath>

namespace orv::treetool {

Framing frameBounds(const Bounds& world, float fovRadians, float aspect) {
    Vec3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.5f;
    if (!world.empty) {
        centre = 0.5f * (world.min + world.max);
        radius = 0.5f * length(world.max - world.min);
    }
    if (!(radius > 1e-6f) || !std::isfinite(radius) || !std::isfinite(length(centre))) {
        centre = {0.0f, 0.0f, 0.0f};
        radius = 0.5f;
    }
    // The narrower field of view decides: a tall image fits the tree's width.
    const float halfVertical = 0.5f * fovRadians;
    const float halfHorizontal = std::atan(std::tan(halfVertical) * aspect);
    const float half = std::min(halfVertical, halfHorizontal);
    const float distance = radius / std::sin(half) * 1.02f;

    // Across the tree's thinner horizontal extent, so that a flat plant shows
    // its face.
    const Vec3 size = world.empty ? Vec3{1.0f, 1.0f, 1.0f} : world.max - world.min;
    Framing f;
    f.target = centre;
    f.radius = radius;
    f.front = size.x < size.z ? normalize(Vec3{-1.0f, -0.2f, 0.0f}) : normalize(Vec3{0.0f, -0.2f, -1.0f});
    f.eye = centre - distance * f.front;
    f.up = {0.0f, 1.0f, 0.0f};
    f.nearZ = std::max(distance - 1.1f * radius, distance * 1e-3f);
    f.farZ = distance + 1.1f * radius;
    f.view = lookAt(f.eye, f.front, f.up);
    f.projection = perspective(fovRadians, aspect, f.nearZ, f.farZ);
    return f;
}

}  // namespace orv::treetool
