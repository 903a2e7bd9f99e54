/*
 * Exports small trees and hand-made matrices to .glb in memory, then reads the bytes back and
 * compares them with what went in. GlbExport keeps the inputs of one export beside its result, so
 * a test can work out the expected values from the same models and matrices. Glb takes the file
 * apart: it throws where reading on would make no sense and records a test failure for the other
 * faults. The tests cover the merged form, which writes placed copies, the instanced form, which
 * writes each model once with a transform per instance, and the exports that must be refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>

#include "demo_trees.h"
#include "gltf_export.h"
#include "json_value.h"
#include "support/source_paths.h"
#include "support/temp_file.h"
#include "tree_report.h"

namespace orv::treetool {
namespace {

using orv::test::JsonReader;
using orv::test::JsonValue;

// Image bytes with the right signatures and lengths that are not multiples of
// four, so that the padding after them shows.
const std::string kPngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "leaf pixels";
// This makes 3 + 4 = 7 bytes, and the PNG 8 + 11 = 19, so each is one byte short of a multiple of
// four. "bark" is a literal of its own because a hex escape would swallow its b and a as further
// digits.
const std::string kJpegBytes = std::string("\xff\xd8\xff", 3) + "bark";

// Copying with memcpy allows any alignment. The value takes the machine's byte order, which must
// be little-endian to match GLB, and the four bytes at the offset must lie inside the string.
std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// A .glb read back as a reader does: header, chunks, JSON, and the accessors'
// data through their bufferViews, every length and alignment checked on the way.
struct Glb {
    JsonValue json;
    // The binary chunk's data with its padding, empty when the file has no such chunk. The
    // bufferViews' offsets count from its start.
    std::string binary;

    explicit Glb(const std::string& file) {
        // The file header takes 12 bytes and the first chunk's length and type 8 more, so from
        // here on the fixed offsets below 20 can be read.
        if (file.size() < 20) throw std::runtime_error("shorter than a GLB header and a chunk");
        EXPECT_EQ(file.substr(0, 4), "glTF");
        EXPECT_EQ(u32At(file, 4), 2u);
        EXPECT_EQ(u32At(file, 8), file.size());
        const std::uint32_t jsonLength = u32At(file, 12);
        EXPECT_EQ(file.substr(16, 4), "JSON");
        EXPECT_EQ(jsonLength % 4, 0u);
        // The sum is made in 64 bits because a corrupt length could wrap it in 32: 4294967290 + 20
        // would come out as 14 and pass.
        if (20 + std::uint64_t{jsonLength} > file.size()) throw std::runtime_error("JSON chunk past the end");
        json = JsonReader::parse(std::string_view(file).substr(20, jsonLength));
        const std::size_t binaryAt = 20 + jsonLength;
        // A file may end after its JSON; it must then declare no buffer, since there are no bytes
        // to back one.
        if (binaryAt == file.size()) {
            EXPECT_FALSE(json.has("buffers"));
            return;
        }
        const std::uint32_t binaryLength = u32At(file, binaryAt);
        // The explicit count keeps the type's closing zero byte, which a plain literal would lose
        // on its way into a std::string.
        EXPECT_EQ(file.substr(binaryAt + 4, 4), std::string("BIN\0", 4));
        EXPECT_EQ(binaryLength % 4, 0u);
        // The binary chunk has to end exactly where the file does, so stray bytes after it are
        // caught too.
        EXPECT_EQ(binaryAt + 8 + std::uint64_t{binaryLength}, file.size());
        binary = file.substr(binaryAt + 8, binaryLength);
        EXPECT_EQ(json["buffers"].size(), 1u);
        // The chunk may be longer than the buffer it holds, by the padding that rounds its length
        // up to four.
        EXPECT_LE(json["buffers"][0]["byteLength"].u64(), binary.size());
        for (const JsonValue& view : json["bufferViews"].array) {
            // This holds for the image views as well, so whatever follows the 7-byte JPEG has to
            // start after padding.
            EXPECT_EQ(view["byteOffset"].u64() % 4, 0u);
            EXPECT_LE(view["byteOffset"].u64() + view["byteLength"].u64(), json["buffers"][0]["byteLength"].u64());
        }
    }

    // Accessor i's elements, each of its type's float count; checks that they
    // lie inside their bufferView.
    std::vector<std::vector<float>> floats(std::uint64_t i) const {
        const JsonValue& a = json["accessors"][i];
        EXPECT_EQ(a["componentType"].u64(), 5126u);
        // Whatever is neither VEC2 nor VEC3 is read as four floats, as the rotations need; this is
        // not for scalar accessors.
        const std::size_t n = a["type"].string == "VEC2" ? 2 : a["type"].string == "VEC3" ? 3 : 4;
        return elements<float>(a, n);
    }
    std::vector<std::uint32_t> indices(std::uint64_t i) const {
        const JsonValue& a = json["accessors"][i];
        EXPECT_EQ(a["componentType"].u64(), 5125u);
        std::vector<std::uint32_t> list;
        for (const auto& e : elements<std::uint32_t>(a, 1)) list.push_back(e[0]);
        return list;
    }
    // The length is the view's own, without the padding after it, so an image can be compared byte
    // for byte with its source.
    std::string viewBytes(std::uint64_t i) const {
        const JsonValue& view = json["bufferViews"][i];
        return binary.substr(view["byteOffset"].u64(), view["byteLength"].u64());
    }
    // Looking nodes up by name keeps the tests free of the order in which they are written. The
    // reference points into json and lasts as long as this object; a missing name throws, as there
    // is nothing to return.
    const JsonValue& node(const std::string& name) const {
        for (const JsonValue& n : json["nodes"].array) {
            if (n["name"].string == name) return n;
        }
        throw std::runtime_error("no node " + name);
    }
    // Follows the node's mesh index and takes the first primitive; any others would go unseen.
    const JsonValue& primitive(const std::string& nodeName) const {
        return json["meshes"][node(nodeName)["mesh"].u64()]["primitives"][0];
    }

private:
    // Copies out count elements of n values each, stepping by the view's stride. The bounds are
    // checked before the list is allocated, so a wrong count throws instead of reading past the
    // view.
    template <typename T>
    std::vector<std::vector<T>> elements(const JsonValue& a, std::size_t n) const {
        const JsonValue& view = json["bufferViews"][a["bufferView"].u64()];
        // Both keys are optional in glTF: without them the data starts at the view's beginning and
        // the elements are packed tightly, 12 bytes apart for three floats.
        const std::uint64_t offset = a.has("byteOffset") ? a["byteOffset"].u64() : 0;
        const std::uint64_t stride = view.has("byteStride") ? view["byteStride"].u64() : n * sizeof(T);
        const std::uint64_t count = a["count"].u64();
        EXPECT_GT(count, 0u);
        // The last element needs only its own size, not a full stride. Three elements of 12 bytes
        // at offset 12 with a stride of 32 need 12 + 64 + 12 = 88 bytes. The test for zero comes
        // first because count - 1 would wrap.
        if (count == 0 || offset + stride * (count - 1) + n * sizeof(T) > view["byteLength"].u64()) {
            throw std::runtime_error("accessor past its bufferView");
        }
        EXPECT_EQ((view["byteOffset"].u64() + offset) % sizeof(T), 0u);
        std::vector<std::vector<T>> list(count, std::vector<T>(n));
        for (std::uint64_t e = 0; e < count; ++e) {
            std::memcpy(list[e].data(), binary.data() + view["byteOffset"].u64() + offset + e * stride, n * sizeof(T));
        }
        return list;
    }
};

// One export with everything needed to check it. The models are read by their member initialiser,
// so they are there before either constructor's body calls write().
struct GlbExport {
    TreeModels models = readTreeModels(orv::test::dataDir());
    std::vector<Mat4> branchMatrices;
    std::vector<Mat4> leafMatrices;
    GlbWritten written;
    std::string file;
    // Each (done, total) pair the writer reported, in the order of the calls.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;

    // The temporary file has to outlive growTree, which reads it by path. The matrices are copied
    // out because the grown tree goes when the constructor returns.
    GlbExport(const std::string& treeFile, GltfForm form) {
        const TempFile tree(treeFile);
        const GrownTree grown = growTree(tree.path());
        branchMatrices = grown.branchMatrices;
        leafMatrices = grown.leafMatrices;
        write(form);
    }
    // Takes matrices as they are, for shapes that would be awkward to reach by growing a tree.
    GlbExport(std::vector<Mat4> branches, std::vector<Mat4> leaves, GltfForm form)
        : branchMatrices(std::move(branches)), leafMatrices(std::move(leaves)) {
        write(form);
    }

    // Uses image streams of its own, so every export reads both images from their first byte.
    void write(GltfForm form) {
        std::istringstream bark(kJpegBytes);
        std::istringstream leaf(kPngBytes);
        std::ostringstream out;
        written = writeTreeGlb(out, models.branch, models.leaf, branchMatrices, leafMatrices, form,
                               {&bark, kJpegBytes.size(), "image/jpeg"}, {&leaf, kPngBytes.size(), "image/png"},
                               [this](std::uint64_t done, std::uint64_t total) { progress.emplace_back(done, total); });
        file = out.str();
    }
};

Vec3 vec3(const std::vector<float>& v) { return {v[0], v[1], v[2]}; }

float maxDifference(const Mat4& a, const Mat4& b) {
    float d = 0.0f;
    for (std::size_t i = 0; i < 16; ++i) d = std::max(d, std::fabs(a.m[i] - b.m[i]));
    return d;
}

// T · R(q) · S, as a reader builds an instance's matrix.
Mat4 recomposed(Vec3 t, const std::vector<float>& q, Vec3 s) {
    // The order is glTF's x, y, z, w. Nothing is normalised here, so q must already have unit
    // length; the instancing test checks that separately.
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    Mat4 m = Mat4::identity();
    // A half turn about x, q = (1, 0, 0, 0), gives the diagonal 1, -1, -1 and zeros elsewhere,
    // which leaves x alone and negates y and z.
    const float r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
                           {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
                           {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)}};  // [column][row]
    const float scale[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c) {
        // The scale acts before the rotation, so each factor multiplies a whole column: a negative
        // one mirrors that axis and a zero flattens it.
        for (int row = 0; row < 3; ++row) m(c, row) = r[c][row] * scale[c];
    }
    m(3, 0) = t.x;
    m(3, 1) = t.y;
    m(3, 2) = t.z;
    return m;
}

// What every reader relies on, in both forms: the chunks, the bounds that must
// match the data exactly, unit normals, the materials and the embedded images.
TEST(GltfExport, BothFormsAreWholeFilesWithExactBoundsAndTheDemosMaterials) {
    for (const GltfForm form : {GltfForm::merged, GltfForm::instanced}) {
        SCOPED_TRACE(form == GltfForm::merged ? "merged" : "instanced");
        const GlbExport e(kSmallTree, form);
        ASSERT_EQ(e.written.error, "");
        ASSERT_EQ(e.branchMatrices.size(), 4u);
        ASSERT_EQ(e.leafMatrices.size(), 3u);
        EXPECT_EQ(e.written.bytes, e.file.size());
        const Glb glb(e.file);
        EXPECT_EQ(glb.json["asset"]["version"].string, "2.0");
        EXPECT_EQ(glb.json["scenes"][0]["nodes"].size(), 2u);

        for (const char* name : {"branches", "leaves"}) {
            SCOPED_TRACE(name);
            const JsonValue& attributes = glb.primitive(name)["attributes"];
            const JsonValue& position = glb.json["accessors"][attributes["POSITION"].u64()];
            // Starting from the infinities lets the first vertex set both bounds, wherever the
            // model lies.
            std::array<float, 3> low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
            for (const auto& p : glb.floats(attributes["POSITION"].u64())) {
                for (std::size_t i = 0; i < 3; ++i) {
                    low[i] = std::min(low[i], p[i]);
                    high[i] = std::max(high[i], p[i]);
                }
            }
            for (std::size_t i = 0; i < 3; ++i) {
                // The comparison is exact: the number in the JSON must read back as the very float
                // in the buffer, so the writer has to print enough digits for that.
                EXPECT_EQ(position["min"][i].number, static_cast<double>(low[i]));
                EXPECT_EQ(position["max"][i].number, static_cast<double>(high[i]));
            }
            for (const auto& n : glb.floats(attributes["NORMAL"].u64())) EXPECT_NEAR(length(vec3(n)), 1.0f, 1e-5f);
            const std::uint64_t vertexCount = position["count"].u64();
            for (const std::uint32_t i : glb.indices(glb.primitive(name)["indices"].u64())) ASSERT_LT(i, vertexCount);
        }

        const JsonValue& bark = glb.json["materials"][glb.primitive("branches")["material"].u64()];
        const JsonValue& leaf = glb.json["materials"][glb.primitive("leaves")["material"].u64()];
        // Left out, these keys take glTF's defaults, opaque and single-sided, which is what the
        // bark wants.
        EXPECT_FALSE(bark.has("alphaMode"));
        EXPECT_FALSE(bark.has("doubleSided"));
        EXPECT_EQ(leaf["alphaMode"].string, "MASK");
        // Near, not equal: 0.3 has no exact binary form, and a float widened to double differs
        // from the double 0.3.
        EXPECT_NEAR(leaf["alphaCutoff"].number, 0.3, 1e-6);
        EXPECT_TRUE(leaf["doubleSided"].boolean);
        // Walks from material to texture to image by index. The return type is spelled out so that
        // the lambda hands back a reference into the JSON and not a copy.
        const auto imageOf = [&](const JsonValue& material) -> const JsonValue& {
            const JsonValue& texture =
                glb.json["textures"][material["pbrMetallicRoughness"]["baseColorTexture"]["index"].u64()];
            return glb.json["images"][texture["source"].u64()];
        };
        EXPECT_EQ(imageOf(bark)["mimeType"].string, "image/jpeg");
        EXPECT_EQ(glb.viewBytes(imageOf(bark)["bufferView"].u64()), kJpegBytes);
        EXPECT_EQ(imageOf(leaf)["mimeType"].string, "image/png");
        EXPECT_EQ(glb.viewBytes(imageOf(leaf)["bufferView"].u64()), kPngBytes);

        ASSERT_FALSE(e.progress.empty());
        // Progress counts instances in both forms, 4 segments + 3 leaves = 7, and the last report
        // must say that all are done.
        EXPECT_EQ(e.progress.back(), (std::pair<std::uint64_t, std::uint64_t>{7, 7}));
    }
}

// Merged, every corner is its model's corner placed by its instance's matrix,
// normal by the inverse transpose, with the texture coordinate turned to
// glTF's top-left origin.
TEST(GltfExport, MergedIsEveryInstancePlaced) {
    const GlbExport e(kSmallTree, GltfForm::merged);
    const Glb glb(e.file);
    EXPECT_FALSE(glb.json.has("extensionsUsed"));
    std::uint64_t triangles = 0;
    for (const auto& [name, model, matrices] :
         {std::tuple{"branches", &e.models.branch, &e.branchMatrices}, {"leaves", &e.models.leaf, &e.leafMatrices}}) {
        SCOPED_TRACE(name);
        const JsonValue& primitive = glb.primitive(name);
        const auto positions = glb.floats(primitive["attributes"]["POSITION"].u64());
        const auto normals = glb.floats(primitive["attributes"]["NORMAL"].u64());
        const auto texcoords = glb.floats(primitive["attributes"]["TEXCOORD_0"].u64());
        const auto indices = glb.indices(primitive["indices"].u64());
        // The comparison goes corner by corner through the indices, not vertex by vertex, so it
        // holds even if the writer numbers the vertices differently from the model.
        const std::vector<std::uint32_t>& corners = model->indices;
        ASSERT_EQ(indices.size(), matrices->size() * corners.size());
        triangles += indices.size() / 3;
        for (std::size_t corner = 0; corner < indices.size(); ++corner) {
            // Instances follow one another in the index list. With a model of 36 indices, corner
            // 40 belongs to instance 1 (40 / 36) and is that model's corner 4 (40 % 36).
            const Mat4& matrix = (*matrices)[corner / corners.size()];
            // A model vertex holds its position at 0 to 2, its normal at 3 to 5 and its texture
            // coordinate at 6 and 7.
            const float* want = &model->vertices[corners[corner % corners.size()] * kFloatsPerVertex];
            const std::uint32_t got = indices[corner];
            const Vec3 p = transformPoint(matrix, {want[0], want[1], want[2]});
            // The plain matrix would tilt normals under an uneven scale. Stretch x by 2: the
            // surface direction (1, -1, 0) becomes (2, -1, 0), and its normal (1, 1, 0) must
            // become (0.5, 1, 0) to stay perpendicular, which the inverse transpose gives.
            const Vec3 n = normalize(transformDirection(transpose(inverse(matrix)), {want[3], want[4], want[5]}));
            for (const auto& [g, w] : {std::pair{positions[got][0], p.x},
                                       {positions[got][1], p.y},
                                       {positions[got][2], p.z},
                                       {normals[got][0], n.x},
                                       {normals[got][1], n.y},
                                       {normals[got][2], n.z},
                                       {texcoords[got][0], want[6]},
                                       {texcoords[got][1], 1.0f - want[7]}}) {
                ASSERT_NEAR(g, w, 1e-4f) << "corner " << corner;
            }
        }
    }
    EXPECT_EQ(e.written.triangles, triangles);
}

// Instanced, each model is written once and a reader's T · R · S of each
// instance gives back its matrix: the tree's own, and the awkward cases of
// the split (half turns, where the rotation's trace is lowest; a mirror; a
// flattened axis).
TEST(GltfExport, InstancesGiveBackEveryMatrix) {
    const GlbExport tree(kSmallTree, GltfForm::instanced);
    const Mat4 I = Mat4::identity();
    // Translation, a turn about a slanted axis and three different scale factors together, so that
    // a mix-up of their order or of two axes shows in the result.
    const Mat4 placed = scale(rotate(translate(I, {1.0f, -2.0f, 3.0f}), 0.7f, {1.0f, 2.0f, -0.5f}), {0.5f, 3.0f, 2.0f});
    // A rotation's trace is 4w² - 1, so a half turn (1 - 1 - 1 = -1) leaves w near 0, where a
    // split that divides by w breaks down. The turns about x, y, z and a diagonal make different
    // components of the quaternion the large ones.
    const std::vector<Mat4> awkward{I,
                                    placed,
                                    rotate(I, 3.1415927f, {1.0f, 0.0f, 0.0f}),
                                    rotate(I, 3.1415927f, {0.0f, 1.0f, 0.0f}),
                                    rotate(I, 3.1415927f, {0.0f, 0.0f, 1.0f}),
                                    rotate(I, 3.1415927f, {1.0f, 1.0f, 0.0f}),
                                    scale(placed, {-1.0f, 1.0f, 1.0f}),
                                    scale(placed, {1.0f, 0.0f, 1.0f}),
                                    scale(placed, {0.0f, 0.0f, 1.0f})};
    const GlbExport edges(awkward, {placed}, GltfForm::instanced);

    for (const GlbExport* e : {&tree, &edges}) {
        ASSERT_EQ(e->written.error, "");
        const Glb glb(e->file);
        EXPECT_EQ(glb.json["extensionsUsed"][0].string, "EXT_mesh_gpu_instancing");
        // Listed as required too, so that a reader without the extension refuses the file instead
        // of drawing a single copy of each model.
        EXPECT_EQ(glb.json["extensionsRequired"][0].string, "EXT_mesh_gpu_instancing");
        for (const auto& [name, matrices] : {std::pair{"branches", &e->branchMatrices}, {"leaves", &e->leafMatrices}}) {
            SCOPED_TRACE(name);
            const JsonValue& attributes = glb.node(name)["extensions"]["EXT_mesh_gpu_instancing"]["attributes"];
            const auto t = glb.floats(attributes["TRANSLATION"].u64());
            const auto r = glb.floats(attributes["ROTATION"].u64());
            const auto s = glb.floats(attributes["SCALE"].u64());
            // The three lists are indexed together below, so their sizes must match the matrices
            // first.
            ASSERT_EQ(t.size(), matrices->size());
            ASSERT_EQ(r.size(), matrices->size());
            ASSERT_EQ(s.size(), matrices->size());
            for (std::size_t i = 0; i < matrices->size(); ++i) {
                EXPECT_NEAR(std::sqrt(r[i][0] * r[i][0] + r[i][1] * r[i][1] + r[i][2] * r[i][2] + r[i][3] * r[i][3]),
                            1.0f, 1e-6f);
                const Mat4& want = (*matrices)[i];
                // The matrices are compared, not their parts, because the split is not unique: q
                // and -q are the same turn, and a mirror can be put on any axis with a matching
                // rotation.
                EXPECT_LT(maxDifference(recomposed(vec3(t[i]), r[i], vec3(s[i])), want), 1e-4f) << "instance " << i;
            }
        }
    }

    // The models once: the merged file's vertices are each model's, once per instance.
    const GlbExport merged(kSmallTree, GltfForm::merged);
    const Glb once(tree.file);
    const Glb everyCopy(merged.file);
    const auto count = [](const Glb& glb, const std::string& name) {
        return glb.json["accessors"][glb.primitive(name)["attributes"]["POSITION"].u64()]["count"].u64();
    };
    for (const auto& [name, instances] :
         {std::pair{"branches", tree.branchMatrices.size()}, {"leaves", tree.leafMatrices.size()}}) {
        // Merged copies share no vertices: the four segments have to give four times the vertex
        // count of the single branch model.
        EXPECT_EQ(count(once, name) * instances, count(everyCopy, name)) << name;
    }
}

// A mirrored segment's triangles are turned back, so that in the merged file
// their front faces (counter-clockwise) still face along their normals.
TEST(GltfExport, MergedMirroredSegmentsFaceOut) {
    // Negating x alone gives the matrix a negative determinant, which reverses the winding of each
    // triangle it places.
    const Mat4 mirrored = scale(translate(Mat4::identity(), {2.0f, 0.0f, 0.0f}), {-1.0f, 1.0f, 1.0f});
    const GlbExport e({Mat4::identity(), mirrored}, {}, GltfForm::merged);
    const Glb glb(e.file);
    const JsonValue& primitive = glb.primitive("branches");
    const auto positions = glb.floats(primitive["attributes"]["POSITION"].u64());
    const auto normals = glb.floats(primitive["attributes"]["NORMAL"].u64());
    const auto indices = glb.indices(primitive["indices"].u64());
    // Whether each triangle's winding agrees with its normals.
    const auto facing = [&](std::size_t t) {
        const Vec3 a = vec3(positions[indices[t]]), b = vec3(positions[indices[t + 1]]),
                   c = vec3(positions[indices[t + 2]]);
        // The sum of the three normals stands for the triangle's outward side; only the sign of
        // the product counts, so it need not be normalised.
        const Vec3 n = vec3(normals[indices[t]]) + vec3(normals[indices[t + 1]]) + vec3(normals[indices[t + 2]]);
        return dot(cross(b - a, c - a), n) > 0.0f;
    };
    const std::size_t half = indices.size() / 2;
    ASSERT_GT(half, 0u);
    // The first half of the indices is the plain segment and the second the mirrored one. The two
    // are compared with each other, so the model's own winding sets the standard.
    for (std::size_t t = 0; t < half; t += 3) EXPECT_EQ(facing(t), facing(half + t)) << "triangle " << t / 3;
    EXPECT_EQ(glb.json["nodes"].size(), 1u);  // no leaves, no leaf node
}

TEST(GltfExport, RefusalsWriteNothing) {
    // A sheared matrix is no translation, rotation and scale.
    Mat4 sheared = Mat4::identity();
    // Column 1, row 0: x gains half of y. The y axis becomes (0.5, 1, 0), no longer perpendicular
    // to x, and no rotation and scale can produce that.
    sheared(1, 0) = 0.5f;
    const GlbExport shear({Mat4::identity(), sheared}, {}, GltfForm::instanced);
    EXPECT_EQ(shear.written.error,
              "segment 2's matrix is not a translation, rotation and scale (it shears), which an instance cannot "
              "hold: export without --instanced");
    EXPECT_EQ(shear.file, "");
    // The merged form accepts the same matrix, since it applies it to the vertices and never has
    // to split it.
    EXPECT_EQ(GlbExport({Mat4::identity(), sheared}, {}, GltfForm::merged).written.error, "");

    // A model of 4,096 distinct vertices (128 KiB placed) on 40,000 segments
    // passes 4 GiB merged; instanced it is small.
    MeshData big;
    for (std::uint32_t i = 0; i < 4096; ++i) {
        // A different x for each vertex keeps any two from being the same, so they cannot be
        // shared to save space.
        const float f = static_cast<float>(i);
        big.vertices.insert(big.vertices.end(), {f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f});
        big.indices.push_back(i);
    }
    // Whole triangles only: 4,096 is not a multiple of three, 4,095 is (1,365 triangles).
    big.indices.resize(4095);
    const std::vector<Mat4> many(40000, Mat4::identity());
    const TreeModels models = readTreeModels(orv::test::dataDir());
    // The size comes from the counts alone, with nothing written: 40,000 × 131,072 bytes of
    // vertices is 5,242,880,000, past the limit of 4,294,967,295.
    EXPECT_GT(glbBinaryBytes(big, models.leaf, many.size(), 0, GltfForm::merged, 10, 10), kMaxGlbBytes);
    // Instanced, the vertices stay at 128 KiB and each instance adds ten floats (3 + 4 + 3), about
    // 1.6 million bytes in all, well below 16 MiB.
    EXPECT_LT(glbBinaryBytes(big, models.leaf, many.size(), 0, GltfForm::instanced, 10, 10), 1u << 24);
    std::istringstream image(kPngBytes);
    std::ostringstream out;
    const GlbWritten tooBig = writeTreeGlb(out, big, models.leaf, many, {}, GltfForm::merged,
                                           {&image, kPngBytes.size(), "image/png"}, {&image, 0, "image/png"});
    EXPECT_NE(
        tooBig.error.find("past the format's limit of 4 GiB (4294967295 bytes); --instanced writes each model once"),
        std::string::npos)
        << tooBig.error;
    EXPECT_EQ(out.str(), "");
}

// An empty starting symbol grows nothing. glTF does not allow empty arrays, so the node list has
// to be absent, not present with no entries.
TEST(GltfExport, EmptyTreeIsAValidFileWithoutBinaryChunk) {
    const GlbExport e("startingSymbol=\n", GltfForm::instanced);
    ASSERT_EQ(e.written.error, "");
    const Glb glb(e.file);
    EXPECT_EQ(glb.binary, "");
    EXPECT_FALSE(glb.json["scenes"][0].has("nodes"));
    EXPECT_FALSE(glb.json.has("extensionsRequired"));  // nothing to draw needs it
}

TEST(GltfExport, ImageThatEndsEarlyIsAnError) {
    const TreeModels models = readTreeModels(orv::test::dataDir());
    std::istringstream bark(kJpegBytes);
    std::istringstream leaf(kPngBytes);
    std::ostringstream out;
    const GlbWritten written =
        writeTreeGlb(out, models.branch, models.leaf, {Mat4::identity()}, {Mat4::identity()}, GltfForm::merged,
                     {&bark, kJpegBytes.size() + 1, "image/jpeg"}, {&leaf, kPngBytes.size(), "image/png"});
    EXPECT_NE(written.error.find("a texture ended before its size"), std::string::npos) << written.error;
}

TEST(GltfExport, ImageKindFromItsFirstBytes) {
    // An unknown kind is an empty string, not an error. Six of the PNG signature's eight bytes are
    // not enough to be recognised, and empty input is allowed.
    const struct {
        std::string bytes;
        std::string_view kind;
    } cases[] = {{kPngBytes, "image/png"},
                 {kJpegBytes, "image/jpeg"},
                 {std::string("\x89PNG\r\n", 6), ""},  // cut short
                 {"GIF89a", ""},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(imageMimeType(c.bytes), c.kind) << c.bytes;
}

}  // namespace
}  // namespace orv::treetool
