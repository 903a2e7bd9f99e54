#include <cmath>

#include "camera/camera.h"

namespace orv {

namespace {

// Uniform Catmull-Rom point on the segment starting at points[i]; the caller
// guarantees i + 3 < points.size().
Vec3 segmentPoint(const std::vector<Vec3>& points, std::size_t i, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((-u3 + 2.0f * u2 - u) * points[i] +
                   (3.0f * u3 - 5.0f * u2 + 2.0f) * points[i + 1] +
                   (-3.0f * u3 + 4.0f * u2 + u) * points[i + 2] +
                   (u3 - u2) * points[i + 3]);
}

// Segment k = trunc(s) wraps around the n - 3 segments. The remainder is taken
// so that it never goes negative, so a negative, huge or non-finite parameter
// still picks a segment inside the list instead of reading past either end.
std::size_t segmentIndex(double k, std::size_t n) {
    if (!std::isfinite(k)) return 0;
    const double segments = static_cast<double>(n - 3);
    double i = std::fmod(k, segments);
    if (i < 0.0) i += segments;
    return static_cast<std::size_t>(i);
}

Vec3 splinePoint(const std::vector<Vec3>& points, float s) {
    const float k = std::trunc(s);
    return segmentPoint(points, segmentIndex(k, points.size()), s - k);
}

}  // namespace

Vec3 catmullRomPoint(const std::vector<Vec3>& points, float s) {
    if (points.size() < 4) return {};
    return splinePoint(points, s);
}

Vec3 Camera::pathPoint(float s) const {
    if (pathPoints.size() < 4) return position;
    return splinePoint(pathPoints, s);
}

}  // namespace orv
