// The leaf cut to its texture's square: what is left covers exactly the part of
// the triangles inside [0, 1]², keeps their winding, and carries every
// attribute along as the triangle does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/mesh_data.h"
#include "texture_square.h"
#include "tree_report.h"
#include "support/source_paths.h"

namespace orv::treetool {
namespace {

// A corner with its position at (u − 0.5, v, 0), as the leaf's texture lies on it.
void corner(MeshData& mesh, float u, float v) {
    mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size() / kFloatsPerVertex));
    mesh.vertices.insert(mesh.vertices.end(), {u - 0.5f, v, 0.0f, 0.0f, 0.0f, 1.0f, u, v});
}

MeshData triangle(float u0, float v0, float u1, float v1, float u2, float v2) {
    MeshData mesh;
    corner(mesh, u0, v0);
    corner(mesh, u1, v1);
    corner(mesh, u2, v2);
    return mesh;
}

const float* vertexOf(const MeshData& mesh, std::size_t corner) {
    return &mesh.vertices[static_cast<std::size_t>(mesh.indices[corner]) * kFloatsPerVertex];
}

// Signed area, in texture space, of the mesh's triangle t (positive: counter-clockwise).
float signedArea(const MeshData& mesh, std::size_t t) {
    const float* a = vertexOf(mesh, 3 * t);
    const float* b = vertexOf(mesh, 3 * t + 1);
    const float* c = vertexOf(mesh, 3 * t + 2);
    return 0.5f * ((b[6] - a[6]) * (c[7] - a[7]) - (c[6] - a[6]) * (b[7] - a[7]));
}

// Whether (u, v) lies on one of the mesh's triangles, at least margin inside it.
bool covers(const MeshData& mesh, float u, float v, float margin) {
    for (std::size_t t = 0; 3 * t + 2 < mesh.indices.size(); ++t) {
        bool inside = true;
        for (std::size_t k = 0; k < 3 && inside; ++k) {
            const float* a = vertexOf(mesh, 3 * t + k);
            const float* b = vertexOf(mesh, 3 * t + (k + 1) % 3);
            const float edge = std::hypot(b[6] - a[6], b[7] - a[7]);
            const float side = ((b[6] - a[6]) * (v - a[7]) - (b[7] - a[7]) * (u - a[6])) / edge;
            inside = (signedArea(mesh, t) > 0 ? side : -side) >= margin;
        }
        if (inside) return true;
    }
    return false;
}

TEST(TextureSquare, KeepsWhatLiesInsideTheSquareAndNothingElse) {
    struct Case {
        const char* name;
        MeshData mesh;
        std::size_t triangles;  // after the cut: a cut polygon of n corners gives n − 2
    };
    const Case cases[] = {
        {"inside", triangle(0.1f, 0.1f, 0.9f, 0.2f, 0.5f, 0.9f), 1},
        {"outside", triangle(1.2f, 0.1f, 1.9f, 0.2f, 1.5f, 0.9f), 0},
        {"a corner beyond one edge", triangle(0.2f, 0.2f, 1.4f, 0.2f, 0.2f, 0.8f), 2},
        {"a corner on an edge", triangle(-0.5f, 0.2f, 0.5f, 0.2f, 0.0f, 0.8f), 1},
        {"clockwise, around the square", triangle(-1.0f, -1.0f, 0.5f, 3.0f, 2.0f, -1.0f), 2},
        {"the demo's leaf", readTreeModels(orv::test::dataDir()).leaf, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The demo's leaf comes already cut; cutting again changes nothing.
        const MeshData cut = clipToTextureSquare(c.mesh);
        EXPECT_EQ(cut.indices.size(), 3 * c.triangles);
        const float winding = c.mesh.indices.empty() ? 0.0f : signedArea(c.mesh, 0);
        for (std::size_t t = 0; 3 * t < cut.indices.size(); ++t) {
            EXPECT_GT(signedArea(cut, t) * winding, 0.0f) << "triangle " << t;
        }
        for (std::size_t i = 0; i < cut.indices.size(); ++i) {
            const float* v = vertexOf(cut, i);
            EXPECT_GE(v[6], 0.0f);
            EXPECT_LE(v[6], 1.0f);
            EXPECT_GE(v[7], 0.0f);
            EXPECT_LE(v[7], 1.0f);
            // Attributes interpolated along the cut: still on the texture's plane.
            EXPECT_NEAR(v[0], v[6] - 0.5f, 1e-5f);
            EXPECT_NEAR(v[1], v[7], 1e-5f);
            EXPECT_FLOAT_EQ(v[5], 1.0f);
        }
        // Across the square (and a little beyond), a point is on the cut mesh
        // exactly when it is on the mesh; points near an edge are not judged.
        for (int i = -5; i <= 105; ++i) {
            for (int j = -5; j <= 105; ++j) {
                const float u = (static_cast<float>(i) + 0.5f) / 100.0f;
                const float v = (static_cast<float>(j) + 0.5f) / 100.0f;
                const bool inSquare = u > 1e-3f && u < 1.0f - 1e-3f && v > 1e-3f && v < 1.0f - 1e-3f;
                if (covers(cut, u, v, 1e-3f)) {
                    EXPECT_TRUE(inSquare && covers(c.mesh, u, v, -1e-3f)) << "added " << u << "," << v;
                } else if (inSquare && covers(c.mesh, u, v, 1e-3f)) {
                    EXPECT_TRUE(covers(cut, u, v, -1e-3f)) << "lost " << u << "," << v;
                }
            }
        }
    }
}

TEST(TextureSquare, DropsTrianglesWithACornerOutOfRange) {
    MeshData mesh = triangle(0.1f, 0.1f, 0.9f, 0.2f, 0.5f, 0.9f);
    mesh.indices[1] = 7;
    EXPECT_TRUE(clipToTextureSquare(mesh).indices.empty());
}

}  // namespace
}  // namespace orv::treetool
