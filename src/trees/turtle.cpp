#include "trees/turtle.h"

#include <cmath>
#include <limits>

namespace orv {

Mat4 rotationFromUp(Vec3 d) {
    constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
    if (std::fabs(d.x) <= kEpsilon && std::fabs(d.y - 1.0f) <= kEpsilon && std::fabs(d.z) <= kEpsilon) {
        return Mat4::identity();
    }
    const Vec3 u{d.z, 0.0f, -d.x};  // (0, 1, 0) x d; its length is the sine of the angle
    const float c = d.y;             // and this its cosine
    const float sine2 = u.x * u.x + u.z * u.z;
    if (sine2 < std::numeric_limits<float>::min()) {
        // Up or down to within rounding, where the axis is lost: down turns as
        // the exactly-down case does.
        return c > 0.0f ? Mat4::identity() : rotate(Mat4::identity(), 3.1415927f, {1.0f, 0.0f, 0.0f});
    }
    // R(acos(c), u) written out: R = c·I + [u]x + u·uᵀ·(1 − c) / sine², which needs
    // no trigonometry and, unlike acos, keeps its precision near straight down.
    const float k = (1.0f - c) / sine2;
    Mat4 r = Mat4::identity();
    r(0, 0) = c + k * u.x * u.x;
    r(0, 1) = u.z;
    r(0, 2) = k * u.x * u.z;
    r(1, 0) = -u.z;
    r(1, 1) = c;
    r(1, 2) = u.x;
    r(2, 0) = k * u.z * u.x;
    r(2, 1) = -u.x;
    r(2, 2) = c + k * u.z * u.z;
    return r;
}

Mat4 orientationFor(Vec3 heading) {
    const Vec3 d = normalize(heading);
    // == treats -0 as 0, as wanted.
    if (d.x == 0.0f && d.y == -1.0f && d.z == 0.0f) {
        return rotate(Mat4::identity(), 3.1415927f, {1.0f, 0.0f, 0.0f});
    }
    return rotationFromUp(d);
}

}  // namespace orv
