/*
 * Checks the OBJ and material text written for a grown tree, mostly by exporting into a string and
 * reading it back. ObjExport runs the shared path: a tree file is grown, its matrices place the
 * branch and leaf models, and the resulting text, counts and progress calls are kept for the tests
 * to compare. The winding test skips growing and passes its own matrices, since it needs scales
 * picked by hand. Expected values come from the models and matrices themselves, so other model
 * files need no new numbers here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "demo_trees.h"
#include "obj_export.h"
#include "render/obj_parser.h"
#include "support/temp_file.h"
#include "tree_report.h"
#include "support/source_paths.h"

namespace orv::treetool {
namespace {

struct ObjExport {
    GrownTree grown;
    TreeModels models = readTreeModels(orv::test::dataDir());
    // These refer into this object's own models, so a copy of an ObjExport would still refer to
    // the one it was copied from.
    const MeshData& branch = models.branch;
    const MeshData& leaf = models.leaf;
    ObjCounts counts;
    std::string obj;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;

    explicit ObjExport(const std::string& treeFile) {
        // Needed only while growTree reads it; everything later works from grown.
        const TempFile file(treeFile);
        grown = growTree(file.path());
        std::ostringstream out;
        counts = writeTreeObj(out, "tree.mtl", branch, leaf, grown.branchMatrices, grown.leafMatrices,
                              [this](std::uint64_t done, std::uint64_t total) { progress.emplace_back(done, total); });
        obj = out.str();
    }
};

// Read back with the demo's own OBJ reader, every corner is the model's corner
// placed by its instance's matrix, in the order of the models' triangles.
TEST(ObjExport, DemoReaderReadsBackEveryPlacedCorner) {
    const ObjExport e(kSmallTree);
    ASSERT_EQ(e.grown.branchMatrices.size(), 4u);
    ASSERT_EQ(e.grown.leafMatrices.size(), 3u);
    const std::uint64_t branchTriangles = e.branch.indices.size() / 3;
    const std::uint64_t leafTriangles = e.leaf.indices.size() / 3;
    ASSERT_GT(branchTriangles, 0u);
    ASSERT_GT(leafTriangles, 0u);
    EXPECT_EQ(e.counts.faces, 4 * branchTriangles + 3 * leafTriangles);

    std::istringstream in(e.obj);
    std::ostringstream messages;
    const MeshData back = parseObj(in, messages);
    EXPECT_EQ(messages.str(), "");  // every index valid
    ASSERT_EQ(back.indices.size(), 3 * e.counts.faces);

    // Runs on through both calls of expectPlaced, so it also checks that all branches come before
    // all leaves.
    std::size_t corner = 0;
    const auto expectPlaced = [&](const MeshData& m, const std::vector<Mat4>& matrices) {
        for (const Mat4& matrix : matrices) {
            // The inverse transpose keeps normals at right angles to a surface that is scaled
            // unevenly: where x is stretched by 2, a normal's x is halved. The length changes with
            // it, hence the normalize below.
            const Mat4 normalMatrix = transpose(inverse(matrix));
            for (const std::uint32_t index : m.indices) {
                const float* want = &m.vertices[index * kFloatsPerVertex];
                // Steps through the vertices directly, not through back.indices, so it counts on
                // the reader storing one vertex per corner in file order.
                const float* got = &back.vertices[corner++ * kFloatsPerVertex];
                const Vec3 p = transformPoint(matrix, {want[0], want[1], want[2]});
                const Vec3 n = normalize(transformDirection(normalMatrix, {want[3], want[4], want[5]}));
                // A vertex is position (0 to 2), normal (3 to 5) and texture coordinates (6 and
                // 7). The matrix leaves the last two as they are in the model.
                for (const auto& [g, w] : {std::pair{got[0], p.x}, {got[1], p.y}, {got[2], p.z}, {got[3], n.x},
                                           {got[4], n.y}, {got[5], n.z}, {got[6], want[6]}, {got[7], want[7]}}) {
                    ASSERT_NEAR(g, w, 1e-4f) << "corner " << corner - 1;
                }
            }
        }
    };
    expectPlaced(e.branch, e.grown.branchMatrices);
    expectPlaced(e.leaf, e.grown.leafMatrices);
}

TEST(ObjExport, CountsAndMaterials) {
    const ObjExport e(kSmallTree);
    // 4 segments and 3 leaves, the instance counts of kSmallTree.
    const ObjCounts expected = expectedObjCounts(e.branch, e.leaf, 4, 3);
    EXPECT_EQ(e.counts.positions, expected.positions);
    EXPECT_EQ(e.counts.normals, expected.normals);
    EXPECT_EQ(e.counts.texcoords, expected.texcoords);
    EXPECT_EQ(e.counts.faces, expected.faces);

    std::uint64_t v = 0, vn = 0, vt = 0, f = 0;
    std::istringstream lines(e.obj);
    std::vector<std::string> statements;
    for (std::string line; std::getline(lines, line);) {
        // The whole first word is compared, so "vn" and "vt" lines do not count as "v". A line
        // without a blank is its own tag.
        const std::string tag = line.substr(0, line.find(' '));
        v += tag == "v";
        vn += tag == "vn";
        vt += tag == "vt";
        f += tag == "f";
        if (tag == "mtllib" || tag == "usemtl" || tag == "g") statements.push_back(line);
    }
    EXPECT_EQ(v, e.counts.positions);
    EXPECT_EQ(vn, e.counts.normals);
    EXPECT_EQ(vt, e.counts.texcoords);
    EXPECT_EQ(f, e.counts.faces);
    // The exact list also shows that each group and material is named once, not again for each
    // instance, and that the library comes before the first usemtl.
    EXPECT_EQ(statements, (std::vector<std::string>{"mtllib tree.mtl", "g branches", "usemtl bark", "g leaves",
                                                    "usemtl leaf"}));
    ASSERT_FALSE(e.progress.empty());
    // Progress counts instances, not faces: 4 segments and 3 leaves end at 7 of 7.
    EXPECT_EQ(e.progress.back(), (std::pair<std::uint64_t, std::uint64_t>{7, 7}));

    std::ostringstream mtl;
    writeTreeMtl(mtl, "bark_small.jpg", "blossom.png");
    // The line end is part of each text, so a file name with anything after it would not match.
    for (const char* line : {"newmtl bark\n", "newmtl leaf\n", "map_Kd bark_small.jpg\n", "map_Kd blossom.png\n",
                             "Ka 0.2 0.2 0.2\n", "Ka 0.4 0.4 0.4\n"}) {
        EXPECT_NE(mtl.str().find(line), std::string::npos) << line;
    }
}

TEST(ObjExport, EmptyTreeIsAValidFile) {
    const ObjExport e("startingSymbol=\n");
    EXPECT_EQ(e.counts.faces, 0u);
    std::istringstream in(e.obj);
    std::ostringstream messages;
    EXPECT_TRUE(parseObj(in, messages).indices.empty());
    // Nothing wrong with the file; the reader only says it holds no face.
    EXPECT_EQ(messages.str(), "OBJ: no faces read, the mesh is empty\n");
}

// Each triangle's winding agrees with its normals also where a segment is
// mirrored (a negative scale_x is allowed), and a segment flattened to no
// width, whose matrix has no inverse, keeps unit normals.
TEST(ObjExport, MirroredAndFlattenedSegmentsFaceAlongTheirNormals) {
    const TreeModels models = readTreeModels(orv::test::dataDir());
    const Mat4 I = Mat4::identity();
    // The determinants are 1, -1, -36 and 0. A negative one turns a triangle's corner order round,
    // so the two mirrored segments need their corners written in the opposite order to keep facing
    // outwards; the first is the plain case to compare with.
    const std::vector<Mat4> segments{I, scale(I, {-1.0f, 1.0f, 1.0f}), scale(I, {-6.0f, 1.0f, 6.0f}),
                                     scale(I, {0.0f, 1.0f, 1.0f})};
    for (std::size_t s = 0; s < segments.size(); ++s) {
        SCOPED_TRACE("segment " + std::to_string(s));
        std::ostringstream out;
        writeTreeObj(out, "tree.mtl", models.branch, models.leaf, {segments[s]}, {});
        std::istringstream in(out.str());
        std::ostringstream messages;
        const MeshData back = parseObj(in, messages);
        ASSERT_FALSE(back.indices.empty());
        std::size_t agreeing = 0;
        for (std::size_t t = 0; t + 3 <= back.indices.size(); t += 3) {
            Vec3 corner[3];
            Vec3 normals{0.0f, 0.0f, 0.0f};
            for (std::size_t c = 0; c < 3; ++c) {
                const float* v = &back.vertices[back.indices[t + c] * kFloatsPerVertex];
                corner[c] = {v[0], v[1], v[2]};
                const Vec3 n{v[3], v[4], v[5]};
                // Checked before the skip below, so the normals of triangles flattened to a line
                // are tested too.
                EXPECT_NEAR(length(n), 1.0f, 1e-4f);
                normals = normals + n;
            }
            // Points to the side from which the corners run counterclockwise; its length is twice
            // the triangle's area.
            const Vec3 face = cross(corner[1] - corner[0], corner[2] - corner[0]);
            if (length(face) < 1e-6f) continue;  // flattened to a line: no winding to agree with
            // The sum of the three corner normals stands for the surface's direction, so one
            // slanted normal does not decide the sign.
            EXPECT_GT(dot(face, normals), 0.0f) << "triangle " << t / 3;
            ++agreeing;
        }
        // Without this a segment whose triangles were all skipped would pass with nothing
        // compared.
        EXPECT_GT(agreeing, 0u);
    }
}

// A name with blanks would be read as several libraries by some readers; the
// material library's name has none.
TEST(ObjExport, MaterialLibraryNameHasNoBlanks) {
    // The folder is dropped as well, as the library lies beside the OBJ file. The cases below add
    // an extension in capitals and a tab, which becomes an underscore like a space.
    EXPECT_EQ(mtlFileName("out/My Tree.obj"), "My_Tree.mtl");
    EXPECT_EQ(mtlFileName("tree.OBJ"), "tree.mtl");
    EXPECT_EQ(mtlFileName("a\tb c.obj"), "a_b_c.mtl");
}

}  // namespace
}  // namespace orv::treetool
