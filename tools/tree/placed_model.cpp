/*
 * Cleans the matrix once, then derives the mirror flag and normal vectors from the cleaned copy,
 * so positions and normals agree.
 */
#include "placed_model.h"

#include <cmath>

namespace orv::treetool {

namespace {

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

Vec3 unitOr(Vec3 v, Vec3 fallback) {
    const float l = std::sqrt(dot(v, v));
    return l > 0.0f && std::isfinite(l) ? (1.0f / l) * v : fallback;
}

}  // namespace

PlacedModel::PlacedModel(const Mat4& matrix) : m_(matrix) {
    for (float& f : m_.m) f = finiteOrZero(f);
    const Vec3 x{m_(0, 0), m_(0, 1), m_(0, 2)};
    const Vec3 y{m_(1, 0), m_(1, 1), m_(1, 2)};
    const Vec3 z{m_(2, 0), m_(2, 1), m_(2, 2)};
    const float determinant = dot(cross(x, y), z);
    mirrored_ = determinant < 0.0f;
    // The sign keeps a mirrored normal on the side its face shows.
    const float side = mirrored_ ? -1.0f : 1.0f;
    cofactors_[0] = side * cross(y, z);
    cofactors_[1] = side * cross(z, x);
    cofactors_[2] = side * cross(x, y);
}

Vec3 PlacedModel::position(Vec3 model) const {
    const Vec3 p = transformPoint(m_, model);
    // Finite entries can still overflow when multiplied and added, so the result is checked again.
    return {finiteOrZero(p.x), finiteOrZero(p.y), finiteOrZero(p.z)};
}

// With z flattened to 0 and x and y kept, only the third cofactor is non-zero: (0, 0, 1) survives,
// while (1, 0, 0) becomes zero and falls back to the model's direction.
Vec3 PlacedModel::normal(Vec3 model) const {
    const Vec3 n = model.x * cofactors_[0] + model.y * cofactors_[1] + model.z * cofactors_[2];
    return unitOr(n, unitOr(model, {0.0f, 1.0f, 0.0f}));
}

}  // namespace orv::treetool
