/*
 * Builds the sphere in two passes over one grid: the first appends a vertex per grid point, the
 * second joins neighbouring points into triangles by index. The second relies on the first's
 * row-by-row order, since it computes every index from row and column alone. A negative count
 * leaves both passes without output, so the mesh comes back empty.
 */
#include "render/sphere_geometry.h"

#include <cmath>
#include <cstddef>

namespace orv {

MeshData generateSphere(float radius, std::int32_t stacks, std::int32_t slices) {
    constexpr float kPi = 3.1415927f;
    constexpr float kTwoPi = 6.2831855f;
    const float t = static_cast<float>(stacks);
    const float s = static_cast<float>(slices);

    MeshData mesh;
    // Cast to size_t, a negative count would turn into a huge number to reserve.
    if (stacks >= 0 && slices >= 0) {
        const std::size_t rings = static_cast<std::size_t>(stacks) + 1;
        const std::size_t columns = static_cast<std::size_t>(slices) + 1;
        mesh.vertices.reserve(rings * columns * kFloatsPerVertex);
        mesh.indices.reserve(6 * static_cast<std::size_t>(stacks) * static_cast<std::size_t>(slices));
    }

    for (std::int32_t i = 0; i <= stacks; ++i) {
        const float phi = kPi * static_cast<float>(i) / t;
        for (std::int32_t j = 0; j <= slices; ++j) {
            const float theta = kTwoPi * static_cast<float>(j) / s;
            const float x = radius * std::cos(theta) * std::sin(phi);
            const float y = radius * std::cos(phi);
            const float z = radius * std::sin(theta) * std::sin(phi);
            const float len = std::sqrt(x * x + y * y + z * z);
            mesh.vertices.insert(mesh.vertices.end(),
                                 {x, y, z, x / len, y / len, z / len, static_cast<float>(j) / s,
                                  1.0f - static_cast<float>(i) / t});
        }
    }

    const auto columns = static_cast<std::uint32_t>(slices) + 1;
    for (std::int32_t i = 1; i <= stacks; ++i) {
        for (std::int32_t j = 0; j < slices; ++j) {
            // With 4 slices a row holds 5 vertices: i = 1, j = 0 gives k1 = 0 and k2 = 5, hence
            // the triangles 0, 5, 6 and 0, 6, 1.
            const std::uint32_t k1 = static_cast<std::uint32_t>(i - 1) * columns + static_cast<std::uint32_t>(j);
            const std::uint32_t k2 = static_cast<std::uint32_t>(i) * columns + static_cast<std::uint32_t>(j);
            mesh.indices.insert(mesh.indices.end(), {k1, k2, k2 + 1, k1, k2 + 1, k1 + 1});
        }
    }
    return mesh;
}

}  // namespace orv
