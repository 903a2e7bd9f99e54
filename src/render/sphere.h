#pragma once
#include <cstdint>

#include "render/mesh.h"

namespace orv {

// The generated UV sphere (see generateSphere) uploaded as a Mesh. Lower-case by
// the demo's naming; handed around wherever a shared Mesh is expected.
struct sphere : Mesh {
    sphere(float radius, std::int32_t stacks, std::int32_t slices);
};

}  // namespace orv
