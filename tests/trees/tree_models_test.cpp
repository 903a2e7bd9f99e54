// The tree's models as the turtle places them: both from their origin along +y,
// the branch segment as long as one turtle step so a branch's segments meet, the
// outside of every triangle facing the way its normals point (the branch pass
// culls back faces).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>
#include <sstream>
#include <string>

#include "render/image_file.h"
#include "render/mesh_data.h"
#include "render/obj_parser.h"
#include "render/matrix.h"
#include "support/source_paths.h"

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
    std::ifstream in(orv::test::dataDir() + "/models/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream messages;
    Model model{parseObj(in, messages), {}};
    model.messages = messages.str();
    return model;
}

// A leaf texture with rows bottom first, as GL holds them, so row r is at v = r / height.
DecodedImage loadImageFileFlipped(const char* name) {
    const std::string path = orv::test::dataDir() + "/textures/" + name;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeImage(bytes.data(), bytes.size(), 4, /*flip=*/true);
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
    for (std::size_t i = 0; i < model.vertexCount(); ++i) {
        EXPECT_GE(model.u(i), 0.0f);
        EXPECT_LE(model.u(i), 1.0f);
        EXPECT_GE(model.v(i), 0.0f);
        EXPECT_LE(model.v(i), 1.0f);
    }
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

bool insideTriangle(float u, float v, const float (&a)[2], const float (&b)[2], const float (&c)[2]) {
    const auto side = [&](const float (&p)[2], const float (&q)[2]) {
        return (q[0] - p[0]) * (v - p[1]) - (q[1] - p[1]) * (u - p[0]);
    };
    const float ab = side(a, b), bc = side(b, c), ca = side(c, a);
    return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}

TEST(TreeModels, LeafGrowsFromItsStemAndHoldsAllThatBothLeafTexturesDraw) {
    const Model model = load("leaf.obj");
    const Bounds b = checkCommon(model);
    for (std::size_t i = 0; i < model.vertexCount(); ++i) {
        EXPECT_GT(model.normal(i).z, 0.9f) << "a leaf faces +z";
        // The texture lies on the leaf unscaled, its bottom middle on the stem.
        EXPECT_NEAR(model.position(i).x, model.u(i) - 0.5f, 1e-6f) << "vertex " << i;
        EXPECT_NEAR(model.position(i).y, model.v(i), 1e-6f) << "vertex " << i;
        EXPECT_EQ(model.position(i).z, 0.0f);
    }
    EXPECT_FLOAT_EQ(b.low.y, 0.0f) << "the stem at the origin";
    EXPECT_NEAR(b.low.x, -b.high.x, 1e-6f) << "symmetric about the midrib";

    // Every texel the leaf stage keeps (alpha from 0.3), with two texels around
    // it for the blur of small mip levels, falls on a triangle: the outline cuts
    // away only what is never drawn. Below the stem there is no texture to blur.
    const auto& idx = model.mesh.indices;
    for (const char* name : {"blossom.png", "green_leaf_s.png"}) {
        SCOPED_TRACE(name);
        const DecodedImage image = loadImageFileFlipped(name);
        ASSERT_TRUE(image) << image.error;
        int kept = 0;
        int outside = 0;
        for (int row = 0; row < image.height; ++row) {
            for (int column = 0; column < image.width; ++column) {
                const std::size_t texel = (static_cast<std::size_t>(row) * image.width + column) * 4;
                if (image.pixels[texel + 3] < 0.3f * 255.0f) continue;
                ++kept;
                const float margin = 2.0f;
                for (const float du : {-margin, 1.0f + margin}) {
                    for (const float dv : {-margin, 1.0f + margin}) {
                        const float u = (static_cast<float>(column) + du) / static_cast<float>(image.width);
                        const float v = std::max(0.0f, (static_cast<float>(row) + dv) / static_cast<float>(image.height));
                        bool covered = false;
                        for (std::size_t t = 0; t + 2 < idx.size() && !covered; t += 3) {
                            const float a[2] = {model.u(idx[t]), model.v(idx[t])};
                            const float b2[2] = {model.u(idx[t + 1]), model.v(idx[t + 1])};
                            const float c[2] = {model.u(idx[t + 2]), model.v(idx[t + 2])};
                            covered = insideTriangle(u, v, a, b2, c);
                        }
                        if (!covered) ++outside;
                    }
                }
            }
        }
        EXPECT_GT(kept, image.width * image.height / 4) << "a leaf fills much of its texture";
        EXPECT_EQ(outside, 0) << "texel corners the outline cuts off";
    }
}

}  // namespace
}  // namespace orv
