#pragma once
// An axis-aligned box around what a tree places, for the report, the framing
// and the cameras. Pure logic; no GL.
#include <vector>

#include "render/matrix.h"
#include "render/mesh_data.h"

namespace orv::treetool {

struct Bounds {
    Vec3 min{0.0f, 0.0f, 0.0f};
    Vec3 max{0.0f, 0.0f, 0.0f};
    bool empty = true;
    void add(Vec3 p);
};

// Extends bounds by the model placed with each matrix: every distinct vertex
// position counts; an empty model counts as its origin alone.
void addPlaced(Bounds& bounds, const std::vector<Mat4>& matrices, const MeshData& model);

// The box around the eight corners of b, each transformed by m.
Bounds transformedBounds(const Bounds& b, const Mat4& m);

}  // namespace orv::treetool
