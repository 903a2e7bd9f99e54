#pragma once
// The leaf as the demo's leaf stage draws it: the leaf's triangle reaches past
// the unit square its texture lies on, and the stage draws nothing outside
// that square. Files and reports made from the model cut it the same way, so
// other programs, which repeat a texture past its edges, show the same leaf.
#include "render/mesh_data.h"

namespace orv::treetool {

// The parts of the mesh's triangles whose texture coordinates lie in [0, 1]²,
// each cut polygon split into triangles. Every attribute (position, normal,
// texture coordinate) is interpolated along the cut edges, so the pieces lie
// on the triangles they came from. Triangles with an index out of range are
// dropped, as the exporter drops them.
MeshData clipToTextureSquare(const MeshData& mesh);

}  // namespace orv::treetool
