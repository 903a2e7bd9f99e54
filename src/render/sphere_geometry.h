#pragma once
#include <cstdint>

#include "render/mesh_data.h"

namespace orv {

// A UV sphere of (stacks + 1) · (slices + 1) vertices, ring by ring from the +y
// pole (v = 1) to the −y pole (v = 0); the last column repeats the first with
// u = 1 so the texture seam has its own vertices. 6 · stacks · slices indices;
// the triangles at the poles are degenerate and kept.
//
// Seen from outside, the triangles are wound clockwise: with GL's default
// counter-clockwise front faces they are back faces. The scene mirrors the
// sphere (negative x scale) so that its outside is drawn under back-face culling.
MeshData generateSphere(float radius, std::int32_t stacks, std::int32_t slices);

}  // namespace orv
