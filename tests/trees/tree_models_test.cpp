// The tree's models as the turtle places them: both from their origin along +y,
// the branch segment as long as one turtle step so a branch's segments meet, the
// outside of every triangle facing the way its normals point (the branch pass
// culls back faces).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "render/mesh_data.h"
#include "render/obj_parser.h"
#include "render/matrix.h"

namespace orv {
namespace {

struct Model {
    MeshData mesh;
    std::string messages;
    Vec3 position(std::size_t vertex) const { return at(vertex, 0); }
    Vec3 normal(std::size_t vertex) const { return at(vertex, 3); }
    float u(std::size_t vertex) const { return mesh.vertices[vertex * kFloatsPerVertex + 6]; }
    float v(std::size_t vertex) const { return mesh.vertices[vertex * kFloatsPerVertex + 7]; }
    std::size_t vertexCount() const { return mesh.vertices.size() / kFloatsPerVertex; }

private:
    Vec3 at(std::size_t vertex, std::size_t offset) const {
        const float* f = &mesh.vertices[vertex * kFloatsPerVertex + offset];
        return {f[0], f[1], f[2]};
    }
};

Model load(const char* name) {
    std::ifstream in(std::string(ORVENNA_DATA_DIR) + "/models/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream messages;
    Model model{parseObj(in, messages), {}};
    model.messages = messages.str();
    return model;
}

struct Bounds {
    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
};

// Checks shared by both models; returns the bounds of the positions.
Bounds checkCommon(const Model& model) {
    EXPECT_EQ(model.messages, "");
    EXPECT_GT(model.mesh.indices.size(), 0u);
    EXPECT_EQ(model.mesh.indices.size() % 3, 0u);
    Bounds b;
    for (std::size_t i = 0; i < model.vertexCount(); ++i) {
        const Vec3 p = model.position(i);
        b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y), std::min(b.low.z, p.z)};
        b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y), std::max(b.high.z, p.z)};
        EXPECT_NEAR(length(model.normal(i)), 1.0f, 1e-4f) << "vertex " << i;
        EXPECT_GE(model.u(i), 0.0f);
        EXPECT_LE(model.u(i), 1.0f);
        EXPECT_GE(model.v(i), 0.0f);
        EXPECT_LE(model.v(i), 1.0f);
    }
    // Counter-clockwise corners face the side the vertex normals point to.
    for (std::size_t t = 0; t + 2 < model.mesh.indices.size(); t += 3) {
        const auto& idx = model.mesh.indices;
        const Vec3 a = model.position(idx[t]), b1 = model.position(idx[t + 1]), c = model.position(idx[t + 2]);
        const Vec3 facing = cross(b1 - a, c - a);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_GT(dot(facing, model.normal(idx[t + k])), 0.0f) << "triangle " << t / 3;
        }
    }
    return b;
}

TEST(TreeModels, BranchSegmentIsARoundLimbOneStepLongWithAClosedTop) {
    const Model model = load("tree.obj");
    const Bounds b = checkCommon(model);
    EXPECT_FLOAT_EQ(b.low.y, 0.0f);
    bool topRing = false;
    for (std::size_t i = 0; i < model.vertexCount(); ++i) {
        const Vec3 p = model.position(i), n = model.normal(i);
        const float radius = std::hypot(p.x, p.z);
        // The side reaches one turtle step (step_size 2 ÷ scale_y 1) so the next
        // segment starts where it ends; above it only the top closes the limb.
        if (p.y <= 2.0f) {
            EXPECT_NEAR(radius, 0.5f, 0.05f) << "vertex " << i;
            EXPECT_NEAR(n.y, 0.0f, 1e-5f) << "smooth along the side";
        } else {
            EXPECT_LE(radius, 0.5f) << "vertex " << i;
        }
        topRing = topRing || (p.y == 2.0f && radius > 0.45f);
        // Outward from the axis.
        const Vec3 axis{0.0f, std::min(p.y, 2.0f), 0.0f};
        EXPECT_GT(dot(n, p - axis), 0.0f) << "vertex " << i;
    }
    EXPECT_TRUE(topRing);
    EXPECT_GT(b.high.y, 2.0f) << "the top is closed";
}

TEST(TreeModels, LeafGrowsFromItsStemAndCoversTheTexture) {
    const Model model = load("leaf.obj");
    const Bounds b = checkCommon(model);
    float lowU = 1, highU = 0, lowV = 1, highV = 0;
    for (std::size_t i = 0; i < model.vertexCount(); ++i) {
        lowU = std::min(lowU, model.u(i)), highU = std::max(highU, model.u(i));
        lowV = std::min(lowV, model.v(i)), highV = std::max(highV, model.v(i));
        EXPECT_GT(model.normal(i).z, 0.9f) << "a leaf faces +z";
    }
    // The stem, the middle of the bottom edge, at the origin.
    EXPECT_FLOAT_EQ(b.low.y, 0.0f);
    EXPECT_NEAR(b.low.x, -b.high.x, 1e-6f) << "symmetric about the midrib";
    EXPECT_NEAR(b.low.z, 0.0f, 0.1f);
    EXPECT_NEAR(b.high.y, 1.0f, 0.2f);
    EXPECT_EQ(lowU, 0.0f);
    EXPECT_EQ(highU, 1.0f);
    EXPECT_EQ(lowV, 0.0f);
    EXPECT_EQ(highV, 1.0f);
}

}  // namespace
}  // namespace orv
