/*
 * Checks the mesh from generateSphere by its geometry: vertex and index counts, poles, the texture
 * seam, normals and winding. Each vertex starts with position at offset 0, normal at 3, and u and
 * v at 6 and 7. Vertices run ring by ring from the top pole down, each ring holding slices + 1 of
 * them.
 */
#include "render/sphere_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/matrix.h"

namespace orv {
namespace {

Vec3 at(const MeshData& m, std::size_t vertex, std::size_t offset) {
    // No bounds check: vertex must exist, and offset must leave three floats to read.
    const float* v = &m.vertices[vertex * kFloatsPerVertex + offset];
    return {v[0], v[1], v[2]};
}

TEST(SphereGeometry, SceneSphereCountsPolesAndSeam) {
    const MeshData m = generateSphere(5.0f, 64, 64);
    // 64 stacks and 64 slices give 65 rings of 65 vertices, 4225 in all, and 64 * 64 * 6 = 24576
    // indices.
    ASSERT_EQ(m.vertices.size(), 4225u * kFloatsPerVertex);
    EXPECT_EQ(m.indices.size(), 24576u);

    EXPECT_EQ(at(m, 0, 0), (Vec3{0.0f, 5.0f, 0.0f}));
    EXPECT_EQ(at(m, 0, 3), (Vec3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(m.vertices[6], 0.0f);
    EXPECT_EQ(m.vertices[7], 1.0f);

    const Vec3 last = at(m, 4224, 0);
    EXPECT_NEAR(last.x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(last.y, -5.0f);
    EXPECT_NEAR(last.z, 0.0f, 1e-5f);
    EXPECT_EQ(m.vertices[4224 * kFloatsPerVertex + 6], 1.0f);
    EXPECT_EQ(m.vertices[4224 * kFloatsPerVertex + 7], 0.0f);

    // The seam column repeats column 0 in position with u = 1.
    const std::size_t ring = 32 * 65;
    EXPECT_NEAR(at(m, ring + 64, 0).x, at(m, ring, 0).x, 1e-5f);
    EXPECT_NEAR(at(m, ring + 64, 0).z, at(m, ring, 0).z, 1e-5f);
    EXPECT_EQ(m.vertices[(ring + 64) * kFloatsPerVertex + 6], 1.0f);

    for (std::uint32_t index : m.indices) ASSERT_LT(index, 4225u);
}

TEST(SphereGeometry, NormalsAreUnitAndOutward) {
    const MeshData m = generateSphere(5.0f, 8, 12);
    for (std::size_t v = 0; v < m.vertices.size() / kFloatsPerVertex; ++v) {
        const Vec3 p = at(m, v, 0);
        const Vec3 n = at(m, v, 3);
        EXPECT_NEAR(length(p), 5.0f, 1e-4f);
        EXPECT_NEAR(length(n), 1.0f, 1e-5f);
        // With a radius of 5 and a unit normal the product is 5 when both point the same way, so
        // 4.99 allows only a slight tilt.
        EXPECT_GT(dot(p, n), 4.99f);
    }
}

TEST(SphereGeometry, OutsideTrianglesWindClockwise) {
    // Seen from outside, (b − a) × (c − a) points inward for a clockwise triangle.
    const MeshData m = generateSphere(5.0f, 8, 12);
    int checked = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = at(m, m.indices[t], 0), b = at(m, m.indices[t + 1], 0), c = at(m, m.indices[t + 2], 0);
        const Vec3 n = cross(b - a, c - a);
        if (length(n) < 1e-4f) continue;  // degenerate pole triangles
        // The sum of the corners is three times the centroid, which points outward because the
        // sphere is centred on the origin. Only the sign matters.
        EXPECT_LT(dot(n, a + b + c), 0.0f) << "triangle " << t / 3;
        ++checked;
    }
    // Guards against a pass in which every triangle was skipped as degenerate.
    EXPECT_GT(checked, 0);
}

TEST(SphereGeometry, SingleStackOrSliceKeepsTheFormulae) {
    struct Case {
        int stacks, slices;
    };
    for (const Case c : {Case{1, 64}, Case{64, 1}, Case{1, 1}}) {
        const MeshData m = generateSphere(5.0f, c.stacks, c.slices);
        EXPECT_EQ(m.vertices.size(), static_cast<std::size_t>((c.stacks + 1) * (c.slices + 1) * kFloatsPerVertex));
        EXPECT_EQ(m.indices.size(), static_cast<std::size_t>(6 * c.stacks * c.slices));
    }
}

}  // namespace
}  // namespace orv
