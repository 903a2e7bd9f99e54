/*
 * Cuts a mesh's triangles to the unit square in texture space. Each triangle becomes a small
 * polygon that passes through four half-plane cuts, one per side of the square, each working on
 * the result of the one before. What is left is split into triangles again and appended with its
 * own vertices, so the output shares none between triangles.
 */
#include "texture_square.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace orv::treetool {

namespace {

using Vertex = std::array<float, kFloatsPerVertex>;
// These offsets must match the vertex layout of MeshData.
constexpr int kU = 6;  // texture coordinates within a vertex
constexpr int kV = 7;

// Keeps the part of a convex polygon where sign · (vertex[axis] − limit) ≥ 0.
std::vector<Vertex> clipAgainst(const std::vector<Vertex>& polygon, int axis, float limit, float sign) {
    std::vector<Vertex> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vertex& a = polygon[i];
        const Vertex& b = polygon[(i + 1) % polygon.size()];
        const float da = sign * (a[axis] - limit);
        const float db = sign * (b[axis] - limit);
        if (da >= 0.0f) kept.push_back(a);
        if ((da > 0.0f && db < 0.0f) || (da < 0.0f && db > 0.0f)) {  // a corner on the line is kept as it is
            // With limit 1 and sign -1, an edge from u = 0.5 to u = 2.5 has da = 0.5 and db =
            // -1.5, so t = 0.25 and the cut lies at u = 1. The signs differ strictly, so the
            // divisor is never 0.
            const float t = da / (da - db);
            Vertex cut{};
            for (int k = 0; k < kFloatsPerVertex; ++k) cut[k] = a[k] + t * (b[k] - a[k]);
            cut[axis] = limit;  // exactly on the edge, whatever the rounding
            kept.push_back(cut);
        }
    }
    return kept;
}

}  // namespace

MeshData clipToTextureSquare(const MeshData& mesh) {
    MeshData clipped;
    const std::size_t vertexCount = mesh.vertices.size() / kFloatsPerVertex;
    for (std::size_t t = 0; t + 3 <= mesh.indices.size(); t += 3) {
        std::vector<Vertex> polygon;
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint32_t index = mesh.indices[t + c];
            // Stopping early leaves fewer than three corners, which drops the whole triangle
            // below.
            if (index >= vertexCount) break;
            Vertex v{};
            for (int k = 0; k < kFloatsPerVertex; ++k) v[k] = mesh.vertices[index * kFloatsPerVertex + k];
            polygon.push_back(v);
        }
        if (polygon.size() < 3) continue;
        for (const auto& [axis, limit, sign] : {std::tuple{kU, 0.0f, 1.0f}, std::tuple{kU, 1.0f, -1.0f},
                                                std::tuple{kV, 0.0f, 1.0f}, std::tuple{kV, 1.0f, -1.0f}}) {
            // A triangle fully outside becomes an empty polygon, which passes through the
            // remaining cuts unchanged.
            polygon = clipAgainst(polygon, axis, limit, sign);
        }
        // A fan from the first corner keeps the triangle's winding.
        for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
            for (const Vertex* v : {&polygon[0], &polygon[k], &polygon[k + 1]}) {
                // The index is taken before the insertion, while the vertex count still equals the
                // new vertex's position.
                clipped.indices.push_back(static_cast<std::uint32_t>(clipped.vertices.size() / kFloatsPerVertex));
                clipped.vertices.insert(clipped.vertices.end(), v->begin(), v->end());
            }
        }
    }
    return clipped;
}

}  // namespace orv::treetool
