/*
 * Builds axis-aligned boxes one point at a time. addPlaced and transformedBounds both send
 * transformed points through Bounds::add, where the first point sets both corners and later ones
 * widen them. addPlaced first reduces the mesh to its distinct positions, so that each matrix
 * transforms fewer points.
 */
#include "bounds.h"

#include <algorithm>

namespace orv::treetool {

void Bounds::add(Vec3 p) {
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

namespace {

std::vector<Vec3> distinctPositions(const MeshData& mesh) {
    std::vector<Vec3> positions;
    for (std::size_t i = 0; i + kFloatsPerVertex <= mesh.vertices.size(); i += kFloatsPerVertex) {
        const Vec3 p{mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]};
        // A linear search, paid once per call and not once per matrix.
        if (std::find(positions.begin(), positions.end(), p) == positions.end()) positions.push_back(p);
    }
    if (positions.empty()) positions.push_back({0.0f, 0.0f, 0.0f});
    return positions;
}

}  // namespace

void addPlaced(Bounds& bounds, const std::vector<Mat4>& matrices, const MeshData& model) {
    const std::vector<Vec3> positions = distinctPositions(model);
    for (const Mat4& m : matrices) {
        for (const Vec3 p : positions) bounds.add(transformPoint(m, p));
    }
}

Bounds transformedBounds(const Bounds& b, const Mat4& m) {
    Bounds result;
    // Without this the zero corners of an empty box would be transformed as if they were real
    // points.
    if (b.empty) return result;
    // Bits 0, 1 and 2 choose the maximum of x, y and z: corner 5 is max x, min y, max z.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{(corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                     (corner & 4) ? b.max.z : b.min.z};
        result.add(transformPoint(m, p));
    }
    return result;
}

}  // namespace orv::treetool
