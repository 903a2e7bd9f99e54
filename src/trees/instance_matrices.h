#pragma once
// One instanced draw of a mesh with a matrix per instance, shared by the tree's
// visible passes and its shadow pass. The matrices live in a storage buffer
// made for this draw alone, bound where the instanced vertex stages read it.
#include <vector>

#include "render/matrix.h"

namespace orv {

struct Mesh;

// Draws mesh once per matrix with the current program, whose uniforms the
// caller has set; no vertex array stays bound.
void drawInstances(const Mesh& mesh, const std::vector<Mat4>& instances);

}  // namespace orv
