#include "trees/turtle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

Mat4 rotationFromUp(Vec3 d) {
    constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
    if (std::fabs(d.x) <= kEpsilon && std::fabs(d.y - 1.0f) <= kEpsilon && std::fabs(d.z) <= kEpsilon) {
        return Mat4::identity();
    }
    // Rounding can leave a unit y a hair outside acos's domain.
    const float y = std::clamp(d.y, -1.0f, 1.0f);
    return rotate(Mat4::identity(), std::acos(y), {d.z, 0.0f, -d.x});  // (0, 1, 0) x d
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
