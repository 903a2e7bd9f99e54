/*
 * Writes a tree as one binary glTF file, either merged, with every instance's geometry placed and
 * spelled out, or instanced, with each model stored once beside lists of placements. The models
 * are first reduced to distinct vertices, then layout fixes the order and offset of every block of
 * binary data. The size estimate, the JSON and the block writer all work from that one list, so a
 * change to it must keep them in step. Writing takes two passes over the placements: the first
 * gathers bounds and finds errors, the second streams the data. Only a texture that ends early can
 * fail once output has begun.
 */
#include "gltf_export.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <map>
#include <optional>
#include <ostream>

#include "placed_model.h"
#include "trees/tree_assets.h"

namespace orv::treetool {

// GLB and its binary data are little-endian; the bytes are copied as they are.
static_assert(std::endian::native == std::endian::little, "the writer copies floats and integers as they lie");

namespace {

// These are written as little-endian integers, so the lowest byte lands first in the file: 0x67,
// the letter g, leads the magic.
constexpr std::uint32_t kGlbMagic = 0x46546C67;     // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;    // "JSON"
constexpr std::uint32_t kBinaryChunk = 0x004E4942;  // "BIN\0"
constexpr std::uint64_t kGlbHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;
// writeVertex puts out eight floats per vertex, so this must come to 32, or the offsets from
// layout no longer match the data.
constexpr std::uint64_t kVertexBytes = kFloatsPerVertex * sizeof(float);
// Below this coverage a leaf texel is the background around the leaf, as the
// demo's leaf shader has it.
constexpr float kLeafAlphaCutoff = 0.3f;
// How far from square a matrix's axes may be and still count as a rotation.
constexpr double kSquareTolerance = 1e-3;

// Rounds up to a multiple of four: 5 gives 8 / 4 * 4 = 8, while 8 gives 11 / 4 * 4 = 8 and 0 stays
// 0.
constexpr std::uint64_t padded(std::uint64_t n) { return (n + 3) / 4 * 4; }

// JSON has no way to write NaN or infinity, and NaN would also defeat comparisons, so such values
// become zero.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

// A model as the file holds it: each distinct vertex once, triangles indexing
// them, texture coordinates with glTF's origin at the image's top (the demo
// loads its images bottom row first).
using Vertex = std::array<float, kFloatsPerVertex>;

// The number of indices is a multiple of three and each one is below vertices.size(), because
// prepared adds only whole, checked triangles.
struct PreparedModel {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Walks the triangles rather than the vertex list, so a vertex that no whole triangle uses does
// not reach the file.
PreparedModel prepared(const MeshData& mesh) {
    PreparedModel model;
    // Keyed by the bit patterns of the floats, which order strictly and match only when identical.
    // Vertices that differ by rounding stay apart, and so do 0.0 and -0.0.
    std::map<std::array<std::uint32_t, kFloatsPerVertex>, std::uint32_t> known;
    const auto indexOf = [&](Vertex v) {
        for (float& f : v) f = finiteOrZero(f);
        std::array<std::uint32_t, kFloatsPerVertex> bits{};
        for (int k = 0; k < kFloatsPerVertex; ++k) bits[k] = std::bit_cast<std::uint32_t>(v[k]);
        // The size is read before the push below, so a new vertex gets the index it is about to
        // occupy: with five known, the sixth gets 5. A known vertex keeps its first index.
        const auto [it, added] = known.try_emplace(bits, static_cast<std::uint32_t>(model.vertices.size()));
        if (added) model.vertices.push_back(v);
        return it->second;
    };
    const std::size_t vertexCount = mesh.vertices.size() / kFloatsPerVertex;
    // One or two indices left over at the end make no triangle and are ignored: seven indices give
    // two triangles.
    for (std::size_t t = 0; t + 3 <= mesh.indices.size(); t += 3) {
        std::vector<Vertex> corners;
        corners.reserve(3);
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint32_t i = mesh.indices[t + c];
            if (i >= vertexCount) break;  // a broken triangle is left out, as the OBJ writer does
            Vertex v{};
            std::copy_n(&mesh.vertices[static_cast<std::size_t>(i) * kFloatsPerVertex], kFloatsPerVertex, v.begin());
            corners.push_back(v);
        }
        // Corners are collected before any goes into the model, so a triangle dropped here leaves
        // no stray vertices behind.
        if (corners.size() != 3) continue;
        for (const Vertex& v : corners) {
            Vertex flipped = v;
            // The flip comes before indexOf replaces non-finite values, so a NaN here ends as 0,
            // not as 1.
            flipped[7] = 1.0f - v[7];
            model.indices.push_back(indexOf(flipped));
        }
    }
    return model;
}

// A matrix split into glTF's node transform: translation, rotation (a unit
// quaternion x, y, z, w) and scale, in that order of application reversed.
struct Placement {
    // The defaults are the identity: no shift, no turn, scale one.
    std::array<float, 3> translation{};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
};

using Axis = std::array<double, 3>;

// Right-handed: x crossed with y gives z. The cyclic order of the axes in decomposed relies on
// this.
Axis crossed(const Axis& a, const Axis& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dotted(const Axis& a, const Axis& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double lengthOf(const Axis& a) { return std::sqrt(dotted(a, a)); }
// The length must not be zero. decomposed calls it only for columns with a length and for products
// of axes that are far from parallel.
Axis unitOf(const Axis& a) {
    const double l = lengthOf(a);
    return {a[0] / l, a[1] / l, a[2] / l};
}

// Empty when the matrix shears (its axes are not square to each other) or
// projects: then no translation, rotation and scale make it. A zero scale
// leaves its axis free; it is made square to the others.
std::optional<Placement> decomposed(const Mat4& matrix) {
    Mat4 m = matrix;
    for (float& f : m.m) f = finiteOrZero(f);
    // The matrix is indexed column first, so these four are its bottom row, which is 0, 0, 0, 1
    // unless the matrix projects. The comparison is exact. A non-finite corner has become 0 by now
    // and is refused as well.
    if (m(0, 3) != 0.0f || m(1, 3) != 0.0f || m(2, 3) != 0.0f || m(3, 3) != 1.0f) return std::nullopt;
    std::array<Axis, 3> axes{};
    std::array<double, 3> scale{};
    std::array<bool, 3> present{};
    for (int c = 0; c < 3; ++c) {
        const Axis column{m(c, 0), m(c, 1), m(c, 2)};
        // A column's length is the scale along that axis. Working in double keeps the squares of
        // even the largest and smallest floats in range, so only a column of zeros counts as
        // absent. Lengths carry no sign; a mirror is found further down.
        scale[c] = lengthOf(column);
        present[c] = scale[c] > 0.0 && std::isfinite(scale[c]);
        if (present[c]) axes[c] = unitOf(column);
    }
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            // Between unit vectors the dot product is the cosine of their angle, so the tolerance
            // of 0.001 allows about 0.06 degrees off square. Absent axes have no direction yet and
            // are skipped.
            if (present[a] && present[b] && std::fabs(dotted(axes[a], axes[b])) > kSquareTolerance) {
                return std::nullopt;
            }
        }
    }
    const int count = present[0] + present[1] + present[2];
    if (count == 0) {
        // Everything is scaled to nothing, so any rotation would do; the identity is taken.
        axes = {Axis{1, 0, 0}, Axis{0, 1, 0}, Axis{0, 0, 1}};
    } else if (count == 1) {
        const int kept = present[0] ? 0 : present[1] ? 1 : 2;
        const Axis& k = axes[kept];
        // Any axis square to the kept one, then the third square to both.
        const Axis helper = std::fabs(k[0]) < 0.9 ? Axis{1, 0, 0} : Axis{0, 1, 0};
        // The helper is never close to parallel with k: it is x only while k's x part is below
        // 0.9, else y, so the product has a usable length. Filling the axes in cyclic order after
        // the kept one makes the set right-handed, and the mirror test below does not fire. For k
        // = y this gives z = (0, 0, -1) and x = (-1, 0, 0).
        axes[(kept + 1) % 3] = unitOf(crossed(k, helper));
        axes[(kept + 2) % 3] = crossed(k, axes[(kept + 1) % 3]);
    } else if (count == 2) {
        // The next two axes in cyclic order give the missing one right-handed, such as z crossed
        // with x for y. Its scale stays 0. The result is brought to unit length because the two
        // may be slightly off square.
        const int missing = !present[0] ? 0 : !present[1] ? 1 : 2;
        axes[missing] = unitOf(crossed(axes[(missing + 1) % 3], axes[(missing + 2) % 3]));
    }
    // A mirrored matrix: its first axis's scale takes the sign.
    if (dotted(crossed(axes[0], axes[1]), axes[2]) < 0.0) {
        // A quaternion can hold only a proper rotation. Negating both the axis and its scale
        // leaves their product, and so the matrix, unchanged. For a matrix that flips z, x becomes
        // (-1, 0, 0) with scale -1, and what remains is a half turn about y, the quaternion (0, 1,
        // 0, 0).
        axes[0] = {-axes[0][0], -axes[0][1], -axes[0][2]};
        scale[0] = -scale[0];
    }

    // The quaternion of the rotation whose columns are the axes (r(row, column)).
    const auto r = [&](int row, int column) { return axes[column][row]; };
    std::array<double, 4> q{};  // x, y, z, w
    const double trace = r(0, 0) + r(1, 1) + r(2, 2);
    // Each branch finds one component from the diagonal and divides the rest by s, four times that
    // component. Choosing by the trace and then by the largest diagonal entry keeps s at about 2
    // or more, so nothing is divided by a value near zero. The identity has trace 3, so s is 4 and
    // the result (0, 0, 0, 1).
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        q = {(r(2, 1) - r(1, 2)) / s, (r(0, 2) - r(2, 0)) / s, (r(1, 0) - r(0, 1)) / s, 0.25 * s};
    } else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + r(0, 0) - r(1, 1) - r(2, 2));
        q = {0.25 * s, (r(0, 1) + r(1, 0)) / s, (r(0, 2) + r(2, 0)) / s, (r(2, 1) - r(1, 2)) / s};
    } else if (r(1, 1) > r(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + r(1, 1) - r(0, 0) - r(2, 2));
        q = {(r(0, 1) + r(1, 0)) / s, 0.25 * s, (r(1, 2) + r(2, 1)) / s, (r(0, 2) - r(2, 0)) / s};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + r(2, 2) - r(0, 0) - r(1, 1));
        q = {(r(0, 2) + r(2, 0)) / s, (r(1, 2) + r(2, 1)) / s, 0.25 * s, (r(1, 0) - r(0, 1)) / s};
    }
    // Axes within the tolerance need not be exactly square, so the quaternion can be slightly off
    // unit length, which glTF requires of a rotation.
    const double ql = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    Placement p;
    p.translation = {m(3, 0), m(3, 1), m(3, 2)};
    for (int i = 0; i < 4; ++i) p.rotation[i] = static_cast<float>(q[i] / ql);
    for (int i = 0; i < 3; ++i) p.scale[i] = static_cast<float>(scale[i]);
    return p;
}

// glTF wants normals of unit length. One that is zero, or whose length overflows, points straight
// up instead.
Vec3 unitNormal(const Vertex& v) {
    const Vec3 n{v[3], v[4], v[5]};
    const float l = std::sqrt(dot(n, n));
    return l > 0.0f && std::isfinite(l) ? (1.0f / l) * n : Vec3{0.0f, 1.0f, 0.0f};
}

// The bark or the leaves: a model and where its instances are.
struct Part {
    const char* name;
    const PreparedModel* model;
    // The pointers are borrowed: the models, matrices and images must outlive the Part.
    const std::vector<Mat4>* matrices;  // null when only the layout is wanted
    // Must equal the size of matrices when that is set: layout reserves room by this count, while
    // BlockWriter loops over the matrices themselves.
    std::uint64_t count;                // instances
    const EmbeddedImage* image;
    // The one test of whether a part appears in the file. The layout, the bounds and the JSON all
    // skip by it, which keeps their numbering in agreement.
    bool present() const { return count > 0 && !model->indices.empty(); }
    std::uint64_t instances() const { return count; }
};

// A part has at most one block of each kind, which is what lets documentJson find a block by kind
// and part.
enum class Block { vertices, indices, translations, rotations, scales, image };

// One bufferView: what it holds, for which part, where.
struct BlockSpec {
    Block kind;
    // The index into the list of parts, absent ones included, so the leaves stay 1 even in a tree
    // without branches.
    std::size_t part;
    // Counted from the start of the binary chunk's data and a multiple of four, as float and
    // integer accessors need.
    std::uint64_t offset;
    std::uint64_t length;  // unpadded
};

// The binary chunk's bufferViews in file order: each part's vertices and
// indices, in the instanced form its instances' three lists, last the images.
std::vector<BlockSpec> layout(const std::vector<Part>& parts, GltfForm form) {
    std::vector<BlockSpec> blocks;
    std::uint64_t offset = 0;
    const auto add = [&](Block kind, std::size_t part, std::uint64_t length) {
        blocks.push_back({kind, part, offset, length});
        // Blocks start on four-byte boundaries: an image of 10 bytes takes up 12. BlockWriter pads
        // the same way after each block.
        offset += padded(length);
    };
    const bool merged = form == GltfForm::merged;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (!parts[p].present()) continue;
        // Merged, the geometry is repeated for each instance: 100 vertices and 1000 instances make
        // 100000 vertices, against 100 in the instanced form.
        const std::uint64_t copies = merged ? parts[p].instances() : 1;
        add(Block::vertices, p, copies * parts[p].model->vertices.size() * kVertexBytes);
        add(Block::indices, p, copies * parts[p].model->indices.size() * sizeof(std::uint32_t));
    }
    if (!merged) {
        for (std::size_t p = 0; p < parts.size(); ++p) {
            if (!parts[p].present()) continue;
            add(Block::translations, p, parts[p].instances() * 3 * sizeof(float));
            add(Block::rotations, p, parts[p].instances() * 4 * sizeof(float));
            add(Block::scales, p, parts[p].instances() * 3 * sizeof(float));
        }
    }
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (parts[p].present()) add(Block::image, p, parts[p].image->size);
    }
    return blocks;
}

// The blocks are in order of offset, so the end of the last is the end of the chunk: offset 96 and
// length 10 give 108.
std::uint64_t binaryBytes(const std::vector<BlockSpec>& blocks) {
    return blocks.empty() ? 0 : blocks.back().offset + padded(blocks.back().length);
}

// JSON text, numbers without the locale. Floats go out as the doubles they
// are, so that a reader's bounds match the binary data bit for bit.
class Json {
public:
    // Appends the text as it is, without escaping, so callers pass only text that is already valid
    // inside JSON.
    Json& raw(std::string_view s) {
        text_.append(s);
        return *this;
    }
    // A 64-bit integer has at most 20 digits, so the buffer cannot run short. A plain int would
    // fit both overloads of number equally well and not compile, which is why callers convert
    // first.
    Json& number(std::uint64_t v) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, v);
        return raw(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
    }
    // Widening to double spells out the exact neighbourhood of the float: 0.3f goes out as
    // 0.30000001192092896.
    Json& number(float v) {
        char digits[40];
        const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(v));
        return raw(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
    }
    Json& floats(const float* v, int n) {
        raw("[");
        for (int i = 0; i < n; ++i) {
            if (i > 0) raw(",");
            number(v[i]);
        }
        return raw("]");
    }
    // Begins an element of a list: a comma before all but the first.
    Json& item(bool& first) {
        // The flag belongs to the caller, who sets it back to true before each new list.
        if (!first) raw(",");
        first = false;
        return *this;
    }
    std::string& text() { return text_; }

private:
    std::string text_;
};

struct PositionBounds {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
    bool empty = true;
    void add(Vec3 p) {
        const std::array<float, 3> v{p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            // The first point replaces the initial zeros; otherwise the box would reach to the
            // origin even for a model far from it.
            min[i] = empty ? v[i] : std::min(min[i], v[i]);
            max[i] = empty ? v[i] : std::max(max[i], v[i]);
        }
        empty = false;
    }
};


constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;

// The nth part present uses n as its node, mesh, material, texture and image number, so without
// branches the leaves are number 0 throughout. The bounds, in contrast, are indexed by the part's
// place in parts.
std::string documentJson(const std::vector<Part>& parts, const std::vector<BlockSpec>& blocks,
                         const std::vector<PositionBounds>& bounds, GltfForm form) {
    const bool instanced = form == GltfForm::instanced;
    // A bufferView's number is its block's position in the list. Ask only for blocks of parts that
    // are present, since a block not found would give a number past the end.
    const auto blockOf = [&](Block kind, std::size_t part) {
        return static_cast<std::uint64_t>(
            std::find_if(blocks.begin(), blocks.end(),
                         [&](const BlockSpec& b) { return b.kind == kind && b.part == part; }) -
            blocks.begin());
    };
    std::vector<std::size_t> present;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (parts[p].present()) present.push_back(p);
    }

    Json j;
    j.raw("{\"asset\":{\"version\":\"2.0\",\"generator\":\"orvenna_tree\"}");
    if (instanced && !present.empty()) {
        // Without the extension a reader would draw one segment and one leaf at
        // the origin, not the tree: it is required, not only used.
        j.raw(",\"extensionsUsed\":[\"EXT_mesh_gpu_instancing\"],\"extensionsRequired\":[\"EXT_mesh_gpu_instancing\"]");
    }
    j.raw(",\"scene\":0,\"scenes\":[{\"name\":\"tree\"");
    if (!present.empty()) {
        j.raw(",\"nodes\":[");
        bool first = true;
        for (std::size_t n = 0; n < present.size(); ++n) j.item(first).number(std::uint64_t{n});
        j.raw("]");
    }
    j.raw("}]");
    // glTF does not allow empty lists, so an empty tree ends here without meshes or buffers. The
    // block list is empty too, and no binary chunk follows.
    if (present.empty()) {
        j.raw("}");
        return j.text();
    }

    // Per part, accessors: position, normal, texture coordinate, indices, and
    // instanced, translation, rotation, scale.
    constexpr std::uint64_t kAccessorsPerPart = 4;
    // Must match the number and order of accessors written per part further down. Instanced, the
    // leaves after the branches begin at accessor 7, so their translations are 7 + 4 = 11; merged,
    // they begin at 4.
    const std::uint64_t accessorsPerPart = kAccessorsPerPart + (instanced ? 3 : 0);
    j.raw(",\"nodes\":[");
    bool first = true;
    for (std::size_t n = 0; n < present.size(); ++n) {
        const std::uint64_t a = n * accessorsPerPart;
        j.item(first).raw("{\"name\":\"").raw(parts[present[n]].name).raw("\",\"mesh\":").number(std::uint64_t{n});
        if (instanced) {
            j.raw(",\"extensions\":{\"EXT_mesh_gpu_instancing\":{\"attributes\":{\"TRANSLATION\":")
                .number(a + 4)
                .raw(",\"ROTATION\":")
                .number(a + 5)
                .raw(",\"SCALE\":")
                .number(a + 6)
                .raw("}}}}");
        } else {
            j.raw("}");
        }
    }
    j.raw("],\"meshes\":[");
    first = true;
    for (std::size_t n = 0; n < present.size(); ++n) {
        const std::uint64_t a = n * accessorsPerPart;
        j.item(first).raw("{\"name\":\"").raw(parts[present[n]].name);
        j.raw("\",\"primitives\":[{\"attributes\":{\"POSITION\":").number(a).raw(",\"NORMAL\":").number(a + 1);
        j.raw(",\"TEXCOORD_0\":").number(a + 2).raw("},\"indices\":").number(a + 3);
        j.raw(",\"material\":").number(std::uint64_t{n}).raw("}]}");
    }
    j.raw("],\"materials\":[");
    first = true;
    for (std::size_t n = 0; n < present.size(); ++n) {
        // Tests the part's own index, not n, because the leaves come first when there are no
        // branches.
        const bool leaf = present[n] == 1;  // the parts are the branches, then the leaves
        const Vec3 diffuse = (leaf ? kLeafColours : kBarkColours).diffuse;
        const float baseColour[4] = {diffuse.x, diffuse.y, diffuse.z, 1.0f};
        // The demo's materials are matte (a faint highlight): no metal, fully rough.
        j.item(first).raw("{\"name\":\"").raw(leaf ? "leaf" : "bark");
        j.raw("\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":").number(std::uint64_t{n});
        j.raw("},\"baseColorFactor\":").floats(baseColour, 4).raw(",\"metallicFactor\":0,\"roughnessFactor\":1}");
        // The leaf's alpha cuts it out of its square; it is seen from both sides.
        if (leaf)
            j.raw(",\"alphaMode\":\"MASK\",\"alphaCutoff\":").number(kLeafAlphaCutoff).raw(",\"doubleSided\":true");
        j.raw("}");
    }
    j.raw("],\"textures\":[");
    first = true;
    for (std::size_t n = 0; n < present.size(); ++n) {
        j.item(first).raw("{\"sampler\":0,\"source\":").number(std::uint64_t{n}).raw("}");
    }
    j.raw("],\"images\":[");
    first = true;
    for (std::size_t n = 0; n < present.size(); ++n) {
        j.item(first).raw("{\"bufferView\":").number(blockOf(Block::image, present[n]));
        j.raw(",\"mimeType\":\"").raw(parts[present[n]].image->mimeType).raw("\"}");
    }
    // The demo's: linear, mipmapped, clamped at the edges.
    j.raw("],\"samplers\":[{\"magFilter\":9729,\"minFilter\":9987,\"wrapS\":33071,\"wrapT\":33071}]");

    j.raw(",\"accessors\":[");
    first = true;
    // Leaves the JSON object open, so that the caller can add bounds before closing it with a
    // brace. It shares the flag first, which must not be reset while the list is being written.
    const auto accessor = [&](std::uint64_t view, std::uint64_t offset, int componentType, std::uint64_t count,
                              const char* type) -> Json& {
        j.item(first).raw("{\"bufferView\":").number(view);
        if (offset != 0) j.raw(",\"byteOffset\":").number(offset);
        j.raw(",\"componentType\":").number(static_cast<std::uint64_t>(componentType));
        return j.raw(",\"count\":").number(count).raw(",\"type\":\"").raw(type).raw("\"");
    };
    for (const std::size_t p : present) {
        const Part& part = parts[p];
        const std::uint64_t copies = instanced ? 1 : part.instances();
        const std::uint64_t vertices = copies * part.model->vertices.size();
        const std::uint64_t view = blockOf(Block::vertices, p);
        const PositionBounds& b = bounds[p];
        // glTF demands bounds for positions. In the instanced form they are those of the bare
        // model, since the placements are applied by the reader.
        accessor(view, 0, kFloat, vertices, "VEC3").raw(",\"min\":").floats(b.min.data(), 3);
        j.raw(",\"max\":").floats(b.max.data(), 3).raw("}");
        // Position, normal and texture coordinate are interleaved in one view: the normal follows
        // three floats, 12 bytes in, and the coordinate six floats, 24 bytes in. writeVertex must
        // keep this order.
        accessor(view, 12, kFloat, vertices, "VEC3").raw("}");
        accessor(view, 24, kFloat, vertices, "VEC2").raw("}");
        accessor(blockOf(Block::indices, p), 0, kUnsignedInt, copies * part.model->indices.size(), "SCALAR").raw("}");
        if (instanced) {
            accessor(blockOf(Block::translations, p), 0, kFloat, part.instances(), "VEC3").raw("}");
            accessor(blockOf(Block::rotations, p), 0, kFloat, part.instances(), "VEC4").raw("}");
            accessor(blockOf(Block::scales, p), 0, kFloat, part.instances(), "VEC3").raw("}");
        }
    }
    j.raw("],\"bufferViews\":[");
    first = true;
    for (const BlockSpec& b : blocks) {
        j.item(first).raw("{\"buffer\":0,\"byteOffset\":").number(b.offset).raw(",\"byteLength\":").number(b.length);
        // Several accessors share this view, so the stride has to be stated; without it a reader
        // would take each attribute as tightly packed.
        if (b.kind == Block::vertices)
            j.raw(",\"byteStride\":").number(kVertexBytes).raw(",\"target\":").number(std::uint64_t{kArrayBuffer});
        if (b.kind == Block::indices) j.raw(",\"target\":").number(std::uint64_t{kElementArrayBuffer});
        j.raw("}");
    }
    // A buffer without a URI stands for the binary chunk of the same file.
    j.raw("],\"buffers\":[{\"byteLength\":").number(binaryBytes(blocks)).raw("}]}");
    return j.text();
}

// Binary output through a buffer, flushed in large writes.
class ByteWriter {
public:
    explicit ByteWriter(std::ostream& out) : out_(out) {}
    // The last bytes leave the buffer here, so the stream is complete only once the writer is
    // gone.
    ~ByteWriter() { flush(); }
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    void bytes(const void* data, std::size_t n) {
        // Flushes first if the new bytes would take the buffer past 64 KiB. A single larger piece
        // is still held whole and goes out with the next flush.
        if (buffer_.size() + n > kFlushAt) flush();
        const auto* p = static_cast<const char*>(data);
        buffer_.insert(buffer_.end(), p, p + n);
        written_ += n;
    }
    void u32(std::uint32_t v) { bytes(&v, sizeof v); }
    void f32(float v) { bytes(&v, sizeof v); }
    void vec3(Vec3 v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    // Counts from the start of the file, which also aligns blocks within their chunk, because the
    // headers and the padded JSON before them are multiples of four long.
    void padTo4(char fill) {
        while (written_ % 4 != 0) bytes(&fill, 1);
    }
    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
    std::uint64_t written() const { return written_; }

private:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 16;
    std::ostream& out_;
    std::vector<char> buffer_;
    std::uint64_t written_ = 0;
};

class BlockWriter {
public:
    // Keeps references, so the writer, the parts and the tick must outlive it. Nothing here seeks
    // or looks at offsets: blocks have to be written in the order layout gave them.
    BlockWriter(ByteWriter& w, const std::vector<Part>& parts, GltfForm form, const std::function<void()>& tick)
        : w_(w), parts_(parts), form_(form), tick_(tick) {}

    // Empty when written, else what went wrong.
    std::string write(const BlockSpec& block) {
        const Part& part = parts_[block.part];
        const PreparedModel& model = *part.model;
        const bool merged = form_ == GltfForm::merged;
        switch (block.kind) {
            case Block::vertices:
                if (!merged) {
                    // Instanced, the model goes out once and unplaced, and no tick is given, as no
                    // instance is finished yet.
                    for (const Vertex& v : model.vertices) writeVertex({v[0], v[1], v[2]}, unitNormal(v), v);
                    break;
                }
                for (const Mat4& matrix : *part.matrices) {
                    const PlacedModel placed(matrix);
                    for (const Vertex& v : model.vertices) {
                        writeVertex(placed.position({v[0], v[1], v[2]}), placed.normal({v[3], v[4], v[5]}), v);
                    }
                    // Merged, instances are counted here and not again when their indices are
                    // written, so each ticks once.
                    tick_();
                }
                break;
            case Block::indices:
                if (!merged) {
                    for (const std::uint32_t i : model.indices) w_.u32(i);
                    break;
                }
                writeMergedIndices(part);
                break;
            case Block::translations:
            case Block::rotations:
            case Block::scales:
                for (const Mat4& matrix : *part.matrices) {
                    // Each of the three lists splits every matrix anew, so no placements are held
                    // in memory between them.
                    const Placement p = decomposed(matrix).value_or(Placement{});  // checked before writing
                    if (block.kind == Block::translations) w_.bytes(p.translation.data(), 12);
                    if (block.kind == Block::rotations) w_.bytes(p.rotation.data(), 16);
                    if (block.kind == Block::scales) {
                        w_.bytes(p.scale.data(), 12);
                        // Only the last of the three lists ticks, so an instance is counted once.
                        tick_();
                    }
                }
                break;
            case Block::image:
                if (std::string error = copyImage(*part.image); !error.empty()) return error;
                break;
        }
        w_.padTo4('\0');
        return {};
    }

private:
    void writeVertex(Vec3 position, Vec3 normal, const Vertex& v) {
        w_.vec3(position);
        w_.vec3(normal);
        w_.f32(v[6]);
        w_.f32(v[7]);
    }

    void writeMergedIndices(const Part& part) {
        const PreparedModel& model = *part.model;
        std::uint64_t base = 0;
        for (const Mat4& matrix : *part.matrices) {
            // Mirroring turns a triangle's winding round, and with it the side taken as its front.
            // Swapping the last two corners, 0, 1, 2 to 0, 2, 1, turns it back.
            const bool mirrored = PlacedModel(matrix).mirrored();
            for (std::size_t t = 0; t + 3 <= model.indices.size(); t += 3) {
                const std::uint32_t a = model.indices[t];
                const std::uint32_t b = model.indices[t + (mirrored ? 2 : 1)];
                const std::uint32_t c = model.indices[t + (mirrored ? 1 : 2)];
                // Fits: the file's size limit keeps every index far below 2^32.
                for (const std::uint32_t i : {a, b, c}) w_.u32(static_cast<std::uint32_t>(base + i));
            }
            // Each instance's vertices follow the previous one's in the vertex block: with four
            // per model the third instance has base 8, and its index 3 becomes 11.
            base += model.vertices.size();
        }
    }

    // Reads from the stream's current position and leaves it after the image, so the caller must
    // hand it over at the first byte. An image of 70000 bytes goes in pieces of 65536 and 4464.
    std::string copyImage(const EmbeddedImage& image) {
        std::array<char, 1 << 16> chunk{};
        std::uint64_t left = image.size;
        while (left > 0) {
            const auto n = static_cast<std::streamsize>(std::min<std::uint64_t>(left, chunk.size()));
            image.bytes->read(chunk.data(), n);
            // The size is already fixed in the JSON and the chunk's length, so a short read has to
            // end the export.
            if (image.bytes->gcount() != n) return "a texture ended before its size: was it changed while exporting?";
            w_.bytes(chunk.data(), static_cast<std::size_t>(n));
            left -= static_cast<std::uint64_t>(n);
        }
        return {};
    }

    ByteWriter& w_;
    const std::vector<Part>& parts_;
    GltfForm form_;
    const std::function<void()>& tick_;
};

// The count is the binary data alone when the first check fails, and the whole file when the
// second does.
std::string sizeError(std::uint64_t bytes, GltfForm form) {
    std::string text = "the tree would make a .glb of " + std::to_string(bytes) +
                       " bytes, past the format's limit of 4 GiB (" + std::to_string(kMaxGlbBytes) + " bytes)";
    if (form == GltfForm::merged) text += "; --instanced writes each model once";
    return text;
}

}  // namespace

// Input shorter than a signature gives a shorter piece that compares unequal, so empty or short
// data, like any other format, returns an empty name.
std::string_view imageMimeType(std::string_view firstBytes) {
    if (firstBytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "image/png";
    if (firstBytes.substr(0, 3) == std::string_view("\xff\xd8\xff", 3)) return "image/jpeg";
    return {};
}

// Runs the same layout as the export, which looks only at counts and image sizes, so the matrices
// and image streams can be null. The models are still prepared, because merging equal vertices
// changes the size. The headers and the JSON are not included.
std::uint64_t glbBinaryBytes(const MeshData& branchModel, const MeshData& leafModel, std::uint64_t segments,
                             std::uint64_t leaves, GltfForm form, std::uint64_t barkImageBytes,
                             std::uint64_t leafImageBytes) {
    const PreparedModel branch = prepared(branchModel);
    const PreparedModel leaf = prepared(leafModel);
    const EmbeddedImage bark{nullptr, barkImageBytes, {}};
    const EmbeddedImage leafImage{nullptr, leafImageBytes, {}};
    return binaryBytes(layout(
        {{"branches", &branch, nullptr, segments, &bark}, {"leaves", &leaf, nullptr, leaves, &leafImage}}, form));
}

// Size and shear errors return before the first byte, leaving out untouched. A texture that ends
// early is found while writing, and what was written up to then stays in the stream.
GlbWritten writeTreeGlb(std::ostream& out, const MeshData& branchModel, const MeshData& leafModel,
                        const std::vector<Mat4>& branchMatrices, const std::vector<Mat4>& leafMatrices, GltfForm form,
                        const EmbeddedImage& barkImage, const EmbeddedImage& leafImage,
                        const ExportProgress& progress) {
    const PreparedModel branch = prepared(branchModel);
    const PreparedModel leaf = prepared(leafModel);
    const std::vector<Part> parts{{"branches", &branch, &branchMatrices, branchMatrices.size(), &barkImage},
                                  {"leaves", &leaf, &leafMatrices, leafMatrices.size(), &leafImage}};
    const std::vector<BlockSpec> blocks = layout(parts, form);
    const std::uint64_t binary = binaryBytes(blocks);
    GlbWritten result;
    // Needs only the counts, so a tree that is too large is refused before the pass over its
    // matrices.
    if (binary > kMaxGlbBytes) {
        result.error = sizeError(binary, form);
        return result;
    }

    // The first pass: what the JSON needs from the placements.
    std::vector<PositionBounds> bounds(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        if (!part.present()) continue;
        const std::uint64_t copies = form == GltfForm::merged ? part.instances() : 1;
        result.vertices += copies * part.model->vertices.size();
        // Triangles are counted as drawn, vertices as stored. A model of 10 vertices and 8
        // triangles with 1000 instances gives 8000 triangles in both forms, but 10000 vertices
        // merged and 10 instanced.
        result.triangles += part.instances() * (part.model->indices.size() / 3);
        if (form == GltfForm::instanced) {
            for (const Vertex& v : part.model->vertices) bounds[p].add({v[0], v[1], v[2]});
            for (std::size_t i = 0; i < part.matrices->size(); ++i) {
                // Every matrix is tried before writing starts, so the block writer can rely on the
                // split succeeding. The message counts from 1.
                if (!decomposed((*part.matrices)[i])) {
                    result.error = std::string(p == 0 ? "segment " : "leaf ") + std::to_string(i + 1) +
                                   "'s matrix is not a translation, rotation and scale (it shears), which an "
                                   "instance cannot hold: export without --instanced";
                    return result;
                }
            }
        } else {
            for (const Mat4& matrix : *part.matrices) {
                const PlacedModel placed(matrix);
                // Uses the same placing as the block writer, so the stated bounds agree with the
                // positions written.
                for (const Vertex& v : part.model->vertices) bounds[p].add(placed.position({v[0], v[1], v[2]}));
            }
        }
    }

    std::string json = documentJson(parts, blocks, bounds, form);
    json.append(padded(json.size()) - json.size(), ' ');  // the JSON chunk is padded with spaces
    // Both chunk headers count towards the file's length, the second only when there is binary
    // data.
    const std::uint64_t total =
        kGlbHeaderBytes + kChunkHeaderBytes + json.size() + (binary > 0 ? kChunkHeaderBytes + binary : 0);
    if (total > kMaxGlbBytes) {
        result.error = sizeError(total, form);
        return result;
    }

    const std::uint64_t instances = branchMatrices.size() + leafMatrices.size();
    std::uint64_t done = 0;
    constexpr std::uint64_t kReportEvery = 4096;
    const std::function<void()> tick = [&] {
        ++done;
        // Reports every 4096 instances and at the end: 10000 instances report at 4096, 8192 and
        // 10000.
        if (progress && (done % kReportEvery == 0 || done == instances)) progress(done, instances);
    };
    {
        // The writer lives in its own scope, so its destructor has flushed everything before the
        // final progress report.
        ByteWriter w(out);
        w.u32(kGlbMagic);
        w.u32(2);
        // The narrowing casts here and below depend on the size check above.
        w.u32(static_cast<std::uint32_t>(total));
        // A chunk's length leaves out its own eight-byte header but includes the padding spaces.
        w.u32(static_cast<std::uint32_t>(json.size()));
        w.u32(kJsonChunk);
        w.bytes(json.data(), json.size());
        if (binary > 0) {
            w.u32(static_cast<std::uint32_t>(binary));
            w.u32(kBinaryChunk);
            BlockWriter blockWriter(w, parts, form, tick);
            for (const BlockSpec& block : blocks) {
                // The early return still destroys the writer, which flushes what it holds.
                if (std::string error = blockWriter.write(block); !error.empty()) {
                    result.error = error;
                    return result;
                }
            }
        }
    }
    // Parts left out (no instances, or a model without triangles) were not counted.
    if (progress && done < instances) progress(instances, instances);
    result.bytes = total;
    return result;
}

}  // namespace orv::treetool
