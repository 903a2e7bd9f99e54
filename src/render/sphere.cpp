/*
 * Generates the sphere's vertices and indices from its arguments and passes them to setupBuffers.
 */
#include "render/sphere.h"

#include "render/sphere_geometry.h"

namespace orv {

sphere::sphere(float radius, std::int32_t stacks, std::int32_t slices) {
    const MeshData data = generateSphere(radius, stacks, slices);
    setupBuffers(data.vertices, data.indices);
}

}  // namespace orv
