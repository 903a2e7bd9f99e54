/*
 * Writes a grown tree as OBJ text by repeating two models, one for segments and one for leaves, at
 * their matrices, and writes the materials to go with it. Each model is first reduced to lists of
 * distinct values plus triangles of indices into them. Those lists then go out once per matrix,
 * followed by faces whose numbers are shifted by what earlier instances wrote. The shift carries
 * over from branches to leaves, since OBJ numbers its vertices through the whole file and not per
 * group. Expected counts come from the same reduction, so they match the written ones.
 */
#include "obj_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>

#include "placed_model.h"
#include "platform/utf8_system.h"
#include "trees/tree_assets.h"

namespace orv::treetool {

namespace {

// A model with its positions, normals and texture coordinates each listed once,
// and triangles indexing into the three lists.
struct IndexedModel {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::array<float, 2>> texcoords;
    std::vector<std::array<std::array<std::uint32_t, 3>, 3>> triangles;  // per corner: position, texcoord, normal
};

// Finds value in list or appends it, so entries keep the order of first use and earlier indices
// stay right. The search is linear, so the cost grows with the square of a model's distinct
// values; it is paid once per model, not per instance.
template <typename T>
std::uint32_t indexOf(std::vector<T>& list, const T& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) return static_cast<std::uint32_t>(it - list.begin());
    list.push_back(value);
    return static_cast<std::uint32_t>(list.size() - 1);
}

// Takes the indices three at a time and ignores one or two left over at the end. A triangle with
// an index past the last vertex is dropped whole; values its earlier corners added stay in the
// lists, where they are written and counted like the others.
IndexedModel indexed(const MeshData& mesh) {
    IndexedModel model;
    const auto vertex = [&](std::uint32_t i) { return &mesh.vertices[static_cast<std::size_t>(i) * kFloatsPerVertex]; };
    const std::size_t vertexCount = mesh.vertices.size() / kFloatsPerVertex;
    for (std::size_t t = 0; t + 3 <= mesh.indices.size(); t += 3) {
        std::array<std::array<std::uint32_t, 3>, 3> triangle{};
        bool valid = true;
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint32_t i = mesh.indices[t + c];
            if (i >= vertexCount) {
                valid = false;
                break;
            }
            const float* v = vertex(i);
            // A vertex holds its position in floats 0 to 2, its normal in 3 to 5 and its texture
            // coordinates in 6 and 7; a corner keeps their indices in the order an "f" line wants,
            // v/vt/vn.
            triangle[c] = {indexOf(model.positions, Vec3{v[0], v[1], v[2]}),
                           indexOf(model.texcoords, std::array<float, 2>{v[6], v[7]}),
                           indexOf(model.normals, Vec3{v[3], v[4], v[5]})};
        }
        if (valid) model.triangles.push_back(triangle);
    }
    return model;
}

// Text of numbers without the locale, shortest form that reads back exactly.
class LineWriter {
public:
    explicit LineWriter(std::ostream& out) : out_(out) {}
    ~LineWriter() { flush(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Flushes before a piece that would take the buffer past kFlushAt; a piece longer than that
    // still goes in whole, as the string grows.
    void text(std::string_view s) {
        if (buffer_.size() + s.size() > kFlushAt) flush();
        buffer_.append(s);
    }
    void number(float v) {
        if (!std::isfinite(v)) v = 0.0f;  // OBJ has no spelling for these
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, v);
        text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
    }
    void number(std::uint64_t v) {
        // The largest 64-bit value has 20 digits, so the conversion cannot run out of room.
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, v);
        text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
    }
    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

private:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 16;
    std::ostream& out_;
    std::string buffer_;
};

void vectorLine(LineWriter& w, std::string_view tag, Vec3 v) {
    w.text(tag);
    w.text(" ");
    w.number(v.x);
    w.text(" ");
    w.number(v.y);
    w.text(" ");
    w.number(v.z);
    w.text("\n");
}

struct Written {
    std::uint64_t positions = 0;
    std::uint64_t normals = 0;
    std::uint64_t texcoords = 0;
};

void writeInstances(LineWriter& w, const IndexedModel& model, const std::vector<Mat4>& matrices, Written& base,
                    ObjCounts& counts, const std::function<void()>& tick) {
    for (const Mat4& m : matrices) {
        const PlacedModel placed(m);
        for (const Vec3 p : model.positions) vectorLine(w, "v", placed.position(p));
        for (const Vec3 n : model.normals) vectorLine(w, "vn", placed.normal(n));
        for (const auto& t : model.texcoords) {
            w.text("vt ");
            w.number(t[0]);
            w.text(" ");
            w.number(t[1]);
            w.text("\n");
        }
        // A mirror turns the winding; the corners go the other way round, so
        // that the faces agree with their normals.
        const std::array<int, 3> order = placed.mirrored() ? std::array<int, 3>{0, 2, 1} : std::array<int, 3>{0, 1, 2};
        for (const auto& triangle : model.triangles) {
            w.text("f");
            for (const int c : order) {
                const auto& corner = triangle[static_cast<std::size_t>(c)];
                w.text(" ");
                // OBJ counts from 1 and the lists from 0. With 4 positions per model, position 2
                // in the second instance is 4 + 2 + 1 = 7.
                w.number(base.positions + corner[0] + 1);
                w.text("/");
                w.number(base.texcoords + corner[1] + 1);
                w.text("/");
                w.number(base.normals + corner[2] + 1);
            }
            w.text("\n");
        }
        // Moved on only after the faces, which need the totals from before this instance.
        base.positions += model.positions.size();
        base.normals += model.normals.size();
        base.texcoords += model.texcoords.size();
        counts.faces += model.triangles.size();
        tick();
    }
}

}  // namespace

ObjCounts expectedObjCounts(const MeshData& branchModel, const MeshData& leafModel, std::uint64_t segments,
                            std::uint64_t leaves) {
    const IndexedModel branch = indexed(branchModel);
    const IndexedModel leaf = indexed(leafModel);
    // Instances share no lines, so the totals are plain products: 3 segments of an 8-position
    // model and 2 leaves of a 4-position one give 24 + 8 = 32 "v" lines.
    return {segments * branch.positions.size() + leaves * leaf.positions.size(),
            segments * branch.normals.size() + leaves * leaf.normals.size(),
            segments * branch.texcoords.size() + leaves * leaf.texcoords.size(),
            segments * branch.triangles.size() + leaves * leaf.triangles.size()};
}

ObjCounts writeTreeObj(std::ostream& obj, std::string_view mtlFile, const MeshData& branchModel,
                       const MeshData& leafModel, const std::vector<Mat4>& branchMatrices,
                       const std::vector<Mat4>& leafMatrices, const ExportProgress& progress) {
    const IndexedModel branch = indexed(branchModel);
    const IndexedModel leaf = indexed(leafModel);
    const std::uint64_t total = branchMatrices.size() + leafMatrices.size();
    std::uint64_t done = 0;
    constexpr std::uint64_t kReportEvery = 4096;
    // One count runs through both groups. With 5000 instances, progress is called at 4096 and at
    // 5000.
    const auto tick = [&] {
        ++done;
        if (progress && (done % kReportEvery == 0 || done == total)) progress(done, total);
    };

    ObjCounts counts;
    Written base;
    {
        // The writer's end at the close of this block sends the last buffered text to obj, before
        // the counts are returned.
        LineWriter w(obj);
        w.text("# A tree grown by orvenna_tree: ");
        w.number(static_cast<std::uint64_t>(branchMatrices.size()));
        w.text(" segments, ");
        w.number(static_cast<std::uint64_t>(leafMatrices.size()));
        w.text(" leaves, in tree space.\nmtllib ");
        w.text(mtlFile);
        w.text("\no tree\ng branches\nusemtl bark\n");
        writeInstances(w, branch, branchMatrices, base, counts, tick);
        w.text("g leaves\nusemtl leaf\n");
        writeInstances(w, leaf, leafMatrices, base, counts, tick);
    }
    counts.positions = base.positions;
    counts.normals = base.normals;
    counts.texcoords = base.texcoords;
    // Without instances tick never runs, so the end is reported here.
    if (progress && total == 0) progress(0, 0);
    return counts;
}

// Folders are dropped: "out/my tree.obj" gives "my_tree.mtl".
std::string mtlFileName(const std::filesystem::path& objPath) {
    // Readers differ on blanks in "mtllib": some take the rest of the line as
    // one name, others (as the format has it) each word as a library of its
    // own. A name without blanks reads the same in all of them.
    std::string name = orv::utf8FromPath(std::filesystem::path(objPath).replace_extension(".mtl").filename());
    for (char& c : name) {
        if (c == ' ' || c == '\t') c = '_';
    }
    return name;
}

namespace {

void material(std::ostream& mtl, std::string_view name, const TreeMaterialColours& c, std::string_view texture) {
    const auto colour = [&](std::string_view tag, Vec3 v) {
        mtl << tag << ' ' << v.x << ' ' << v.y << ' ' << v.z << '\n';
    };
    mtl << "newmtl " << name << '\n';
    colour("Ka", c.ambient);
    colour("Kd", c.diffuse);
    colour("Ks", c.specular);
    mtl << "Ns " << c.shininess << "\nillum 2\nmap_Kd " << texture << '\n';
}

}  // namespace

void writeTreeMtl(std::ostream& mtl, std::string_view barkTexture, std::string_view leafTexture) {
    mtl << "# Materials of a tree written by orvenna_tree: the demo's bark and leaf colours.\n";
    material(mtl, "bark", kBarkColours, barkTexture);
    mtl << '\n';
    // The leaf comes last because the map_d line after it belongs to the material most recently
    // opened by newmtl.
    material(mtl, "leaf", kLeafColours, leafTexture);
    // The leaf texture's alpha cuts the leaf out of its square.
    mtl << "map_d " << leafTexture << '\n';
}

}  // namespace orv::treetool
