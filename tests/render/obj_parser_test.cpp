#include "render/obj_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

// The two outputs of one parser run, kept together so that a test can check geometry and messages
// from the same call.
struct Parsed {
    MeshData mesh;
    std::string messages;
};

Parsed parse(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream messages;
    Parsed result{parseObj(in, messages), {}};
    // The messages exist only once parseObj has run, so they are copied out afterwards into the
    // field left empty above.
    result.messages = messages.str();
    return result;
}

// Three positions, two normals, three texture coordinates: every reference in
// the tests below is distinguishable by value.
const std::string kLists =
    "v 1 2 3\n"
    "v 4 5 6\n"
    "v 7 8 9\n"
    "vn 0 1 0\n"
    "vn 0 0 1\n"
    "vt 0.1 0.2\n"
    "vt 0.3 0.4\n"
    "vt 0.5 0.6\n";

// A face corner names position, texture coordinate, normal, but the stored vertex holds position,
// normal, texture coordinate. The three references of each corner point at different values, so a
// mix-up of the last two shows.
TEST(ObjParser, CornerStoresPositionNormalTexCoordInThatOrder) {
    // Corner 3/1/2: position 3, texture coordinate 1, normal 2.
    const Parsed p = parse(kLists + "f 3/1/2 1/2/1 2/3/1\n");
    const std::vector<float> expected = {7, 8, 9, 0, 0, 1, 0.1f, 0.2f,  //
                                         1, 2, 3, 0, 1, 0, 0.3f, 0.4f,  //
                                         4, 5, 6, 0, 1, 0, 0.5f, 0.6f};
    EXPECT_EQ(p.mesh.vertices, expected);
    EXPECT_EQ(p.mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(p.messages, "");
}

// Each corner becomes a vertex of its own, even when an equal one exists. Two triangles over the
// same three corners give six vertices, and the indices simply count up.
TEST(ObjParser, SharedCornersAreNotShared) {
    const Parsed p = parse(kLists +
                           "f 1/1/1 2/2/1 3/3/1\n"
                           "f 1/1/1 3/3/1 2/2/1\n");
    EXPECT_EQ(p.mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(p.mesh.vertices.size(), 6u * kFloatsPerVertex);
    // Vertex 3 repeats vertex 0.
    EXPECT_EQ(std::vector<float>(p.mesh.vertices.begin(), p.mesh.vertices.begin() + 8),
              std::vector<float>(p.mesh.vertices.begin() + 24, p.mesh.vertices.begin() + 32));
}

// Position x of each vertex, which in kLists is 1, 4 or 7 for positions 1, 2, 3.
std::vector<float> positionXs(const MeshData& mesh) {
    // Steps one whole vertex at a time, because x is the first float of each.
    std::vector<float> xs;
    for (std::size_t i = 0; i < mesh.vertices.size(); i += kFloatsPerVertex) xs.push_back(mesh.vertices[i]);
    return xs;
}

// A face of n corners becomes n - 2 triangles that all start at its first corner. The quad 1 2 3 4
// gives 1 2 3 and 1 3 4, so the x values are 1, 4, 7, 1, 7, 10. Quad, triangle and pentagon
// together make 6 + 3 + 9 = 18 indices.
TEST(ObjParser, LargerFacesAreFansAndReportedOnceWithTheirCount) {
    const Parsed p = parse(kLists +
                           "v 10 11 12\n"
                           "f 1/1/1 2/2/1 3/3/1 4/1/1\n"         // line 10: quad
                           "f 1/1/1 2/2/1 3/3/1\n"
                           "f 4/1/1 3/1/1 2/1/1 1/1/1 2/1/1\n");  // line 12: pentagon
    EXPECT_EQ(positionXs(p.mesh), (std::vector<float>{1, 4, 7, 1, 7, 10,  //
                                                      1, 4, 7,            //
                                                      10, 7, 4, 10, 4, 1, 10, 1, 4}));
    EXPECT_EQ(p.mesh.indices.size(), 18u);
    EXPECT_EQ(p.mesh.indices.back(), 17u);
    EXPECT_EQ(p.messages,
              "OBJ line 10 (\"f 1/1/1 2/2/1 3/3/1 4/1/1\"): first of 2 lines, a face with more than three corners, "
              "triangulated as a fan\n");
}

TEST(ObjParser, OtherSeparatorsAndLineEndsAreReadAndReported) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"repeated spaces", "v  1 2 3\nv 4 5  6\nv 7 8 9\nvn 0 1 0\nvt 0 0\nf 1/1/1 2/1/1  3/1/1\n",
         "OBJ line 1 (\"v  1 2 3\"): first of 3 lines, repeated spaces, read as one separator\n"},
        {"tabs", "v\t1 2 3\nv 4 5 6\nv 7 8 9\nvn 0 1 0\nvt 0 0\nf 1/1/1\t2/1/1 3/1/1\t\n",
         "OBJ line 1 (\"v\t1 2 3\"): first of 2 lines, tabs, read as separators\n"},
        {"carriage returns alone", "v 1 2 3\rv 4 5 6\rv 7 8 9\rvn 0 1 0\rvt 0 0\rf 1/1/1 2/1/1 3/1/1",
         "OBJ line 1 (\"v 1 2 3\"): first of 5 lines, a carriage return alone ends the line, read as a line end\n"},
        {"carriage return line feed",
         "v 1 2 3\r\nv 4 5 6\r\nv 7 8 9\r\nvn 0 1 0\r\nvt 0 0\r\nf 1/1/1 2/1/1 3/1/1\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parse(c.text);
        EXPECT_EQ(positionXs(p.mesh), (std::vector<float>{1, 4, 7}));
        // Index 2 × 8 + 2 = 18 is the z of the third vertex, the last number on its line, so this
        // shows that the line end did not spoil it.
        EXPECT_EQ(p.mesh.vertices[2 * kFloatsPerVertex + 2], 9.0f);
        EXPECT_EQ(p.messages, c.message);
    }
}

TEST(ObjParser, NegativeReferencesCountBackFromTheirLine) {
    const Parsed p = parse(
        "v 1 2 3\nv 4 5 6\nvt 0.5 0.5\nvn 0 1 0\n"
        "f -2/-1/-1 -1/-1/-1 3/1/1\n"  // line 5: positions 1, 2 and (forward) 3
        "v 7 8 9\n"
        "f -1/1/1 -3/1/1 -2/1/1\n"     // line 7: positions 3, 1, 2
        "f -4/1/1 1/1/1 2/1/1\n");     // line 8: only three positions before it
    EXPECT_EQ(positionXs(p.mesh), (std::vector<float>{1, 4, 7, 7, 1, 4}));
    EXPECT_EQ(p.messages,
              "OBJ line 8 (\"f -4/1/1 1/1/1 2/1/1\"): position reference -4 is outside -3..-1, face skipped\n"
              "OBJ line 5 (\"f -2/-1/-1 -1/-1/-1 3/1/1\"): first of 2 lines, negative references, counted back "
              "from the line\n");
    // With nothing before the line there is no valid negative range to name, so the message has a
    // different wording.
    EXPECT_EQ(parse("f -1/1/1 1/1/1 1/1/1\nv 1 2 3\nvt 0 0\nvn 0 0 1\n").messages,
              "OBJ line 1 (\"f -1/1/1 1/1/1 1/1/1\"): position reference -1 has no entry before its line, "
              "face skipped\nOBJ: no faces read, the mesh is empty\n");
}

TEST(ObjParser, MissingTexCoordIsZeroAndMissingNormalIsTheTrianglesOwn) {
    const Parsed p = parse(
        "v 0 0 0\nv 2 0 0\nv 0 2 0\nv 1 0 0\nvt 0.25 0.75\nvn 1 0 0\n"
        "f 1//1 2//1 3//1\n"   // line 7: normals given, no texture coordinates
        "f 1 2 3\n"            // line 8: positions only
        "f 1/1 3/1 2/1/1\n"    // line 9: clockwise, third corner with its normal
        "f 1 2 4\n");          // line 10: degenerate, normal 0
    ASSERT_EQ(p.mesh.vertices.size(), 12u * kFloatsPerVertex);
    // Returns the eight floats of vertex i. Each of the four faces adds three vertices, so face k,
    // counted from 0, owns 3k to 3k + 2.
    auto vertex = [&](std::size_t i) {
        return std::vector<float>(p.mesh.vertices.begin() + static_cast<std::ptrdiff_t>(i * kFloatsPerVertex),
                                  p.mesh.vertices.begin() + static_cast<std::ptrdiff_t>((i + 1) * kFloatsPerVertex));
    };
    EXPECT_EQ(vertex(1), (std::vector<float>{2, 0, 0, 1, 0, 0, 0, 0}));
    // The edges (2, 0, 0) and (0, 2, 0) have the cross product (0, 0, 4), which normalises to (0,
    // 0, 1).
    EXPECT_EQ(vertex(4), (std::vector<float>{2, 0, 0, 0, 0, 1, 0, 0}));
    // The reversed winding turns the computed normal to -z. A negative zero in the other
    // components would still pass, since it compares equal to 0.
    EXPECT_EQ(vertex(6), (std::vector<float>{0, 0, 0, 0, 0, -1, 0.25f, 0.75f}));
    // The computed normal fills in only where a corner has none; this corner keeps the (1, 0, 0)
    // it refers to.
    EXPECT_EQ(vertex(8), (std::vector<float>{2, 0, 0, 1, 0, 0, 0.25f, 0.75f}));
    // The three points lie on one line, so the cross product is zero. The normal must stay 0 and
    // not become NaN through a division by its length.
    EXPECT_EQ(vertex(11), (std::vector<float>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(p.messages,
              "OBJ line 7 (\"f 1//1 2//1 3//1\"): first of 3 lines, no texture-coordinate reference, (0, 0) used\n"
              "OBJ line 8 (\"f 1 2 3\"): first of 3 lines, no normal reference, the triangle's own normal used\n");
}

// Each round adds one good face, without texture coordinates and normals, and one bad face. That
// makes 5000 × 3 = 15000 indices and 5000 bad lines.
TEST(ObjParser, ReportsStayBoundedOnLargeFiles) {
    std::string text = kLists;
    for (int i = 0; i < 5000; ++i) text += "f 1 2 3\nf 0/1/1 1/1/1 2/1/1\n";
    const Parsed p = parse(text);
    EXPECT_EQ(p.mesh.indices.size(), 15000u);
    std::size_t lines = 0;
    for (const char c : p.messages) lines += c == '\n' ? 1 : 0;
    // Ten bad lines are listed, one line counts the other 4990, and two summaries cover the
    // missing texture coordinates and normals.
    EXPECT_EQ(lines, 10u + 1u + 2u);
    EXPECT_NE(p.messages.find("OBJ: 4990 more bad lines not listed\n"), std::string::npos);
    EXPECT_NE(p.messages.find("first of 5000 lines, no texture-coordinate reference"), std::string::npos);
}

TEST(ObjParser, TokenisingAndStatementsFollowTheSubset) {
    const Parsed p = parse(
        "# comment\r\n"
        "o name\r\n"
        " v 100 100 100\r\n"       // starts with a space: ignored
        "v 1 2 3 \r\n"             // trailing text after the numbers is harmless
        "v 4 5 6\r\n"
        "v 7 8 9\r\n"
        "vn 0 1 0\r\n"
        "vt 0.25 0.75 0.5\r\n"     // third texture coordinate ignored
        "\r\n"
        "usemtl x\r\n"
        "s 1\r\n"
        "f 3/1/1 2/1/1 1/1/1\r\n");
    ASSERT_EQ(p.mesh.vertices.size(), 3u * kFloatsPerVertex);
    EXPECT_EQ(p.mesh.vertices[0], 7.0f);
    EXPECT_EQ(p.mesh.vertices[6], 0.25f);
    EXPECT_EQ(p.mesh.vertices[7], 0.75f);
    // Index 16 is the x of the third vertex. Had the indented line counted as a position, it would
    // be 100 here.
    EXPECT_EQ(p.mesh.vertices[16], 1.0f);  // third corner: position 1, not the ignored line
    // Comments, names, materials, smoothing groups and blank lines pass without a message; only
    // the indented line is reported. The quoted text leaves out the carriage return.
    EXPECT_EQ(p.messages, "OBJ line 3 (\" v 100 100 100\"): the line starts with a space or tab, ignored\n");
}

// Positive references are checked against the whole file, so a face may come before the entries it
// uses. Naming the same corner three times is accepted too.
TEST(ObjParser, ReferencesMayPointForward) {
    const Parsed p = parse("f 1/1/1 1/1/1 1/1/1\nv 1 2 3\nvn 0 0 1\nvt 0 1\n");
    EXPECT_EQ(p.mesh.indices.size(), 3u);
    EXPECT_EQ(p.messages, "");
}

TEST(ObjParser, BadFaceIsSkippedAndReportedOnceWithItsLine) {
    struct Case {
        const char* face;
        const char* message;
    };
    // The message names only the first fault found, as in the last case, where all nine references
    // are out of range. The huge reference must appear with all its digits, although it does not
    // fit in 32 bits. The negative one is reported as out of range, without a summary of negative
    // references.
    const Case cases[] = {
        {"f 0/1/1 1/1/1 2/1/1", "OBJ line 9 (\"f 0/1/1 1/1/1 2/1/1\"): position reference 0 is outside 1..3, face skipped\n"},
        {"f 1/1/1 1/1/1 2/-9/1", "OBJ line 9 (\"f 1/1/1 1/1/1 2/-9/1\"): texture-coordinate reference -9 is outside -3..-1, face skipped\n"},
        {"f 1/1/1 2/4/1 3/1/1", "OBJ line 9 (\"f 1/1/1 2/4/1 3/1/1\"): texture-coordinate reference 4 is outside 1..3, face skipped\n"},
        {"f 1/1/3 2/1/1 3/1/1", "OBJ line 9 (\"f 1/1/3 2/1/1 3/1/1\"): normal reference 3 is outside 1..2, face skipped\n"},
        {"f 1/1/1 x/1/1 2/1/1", "OBJ line 9 (\"f 1/1/1 x/1/1 2/1/1\"): position reference \"x\" is not a number, face skipped\n"},
        {"f 99999999999/1/1 1/1/1 2/1/1", "OBJ line 9 (\"f 99999999999/1/1 1/1/1 2/1/1\"): position reference 99999999999 is outside 1..3, face skipped\n"},
        {"f 1/1/1 /2/1 3/1/1", "OBJ line 9 (\"f 1/1/1 /2/1 3/1/1\"): no position reference, face skipped\n"},
        {"f 1/1/1 2/1/1", "OBJ line 9 (\"f 1/1/1 2/1/1\"): a face needs three corners, face skipped\n"},
        {"f 5/5/5 6/6/6 7/7/7\r", "OBJ line 9 (\"f 5/5/5 6/6/6 7/7/7\"): position reference 5 is outside 1..3, face skipped\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // The good faces around the bad one keep their vertices and indices.
        const Parsed p = parse(kLists + c.face + "\nf 1/1/1 2/2/2 3/3/1\n");
        EXPECT_EQ(p.messages, c.message);
        // Only the good face that follows adds vertices, and its indices start at 0, so the
        // skipped face leaves no gap.
        EXPECT_EQ(p.mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
        ASSERT_EQ(p.mesh.vertices.size(), 3u * kFloatsPerVertex);
        // The second vertex starts at 8 and its normal at 8 + 3. Normal 2 is (0, 0, 1), so x is 0
        // and z, at 8 + 5, is 1.
        EXPECT_EQ(p.mesh.vertices[8 + 3], 0.0f);  // second corner's normal is normal 2
        EXPECT_EQ(p.mesh.vertices[8 + 5], 1.0f);
    }
}

// Only the faulty component becomes 0; the entry itself stays in the list. Dropping it would shift
// the later positions, and the face would then point at the wrong ones.
TEST(ObjParser, BadNumberKeepsItsPlaceWithZero) {
    const Parsed p = parse(
        "v 1 2\n"         // missing z
        "v x 5 6\n"       // unparsable x
        "v 7 8 1e999\n"   // overflow
        "vn 0 0 1\nvt 0 0\n"
        "f 1/1/1 2/1/1 3/1/1\n");
    EXPECT_EQ(p.messages,
              "OBJ line 1 (\"v 1 2\"): missing or unparsable number, 0 used\n"
              "OBJ line 2 (\"v x 5 6\"): missing or unparsable number, 0 used\n"
              "OBJ line 3 (\"v 7 8 1e999\"): missing or unparsable number, 0 used\n");
    ASSERT_EQ(p.mesh.vertices.size(), 3u * kFloatsPerVertex);
    EXPECT_EQ(p.mesh.vertices[2], 0.0f);
    EXPECT_EQ(p.mesh.vertices[8], 0.0f);
    EXPECT_EQ(p.mesh.vertices[9], 5.0f);
    EXPECT_EQ(p.mesh.vertices[16], 7.0f);
    // The overflowing 1e999 must give 0, not infinity. Index 18 is the z of the third vertex.
    EXPECT_EQ(p.mesh.vertices[18], 0.0f);
}

// The arrays are filled from faces, so lists alone leave them empty.
TEST(ObjParser, NoFacesGivesNoGeometryAndSaysSo) {
    const Parsed p = parse(kLists);
    EXPECT_TRUE(p.mesh.vertices.empty());
    EXPECT_TRUE(p.mesh.indices.empty());
    EXPECT_EQ(p.messages, "OBJ: no faces read, the mesh is empty\n");
    // A file whose only face was skipped also counts as having none, and the notice follows the
    // message about that face.
    EXPECT_EQ(parse(kLists + "f 0/1/1 1/1/1 2/1/1\n").messages,
              "OBJ line 9 (\"f 0/1/1 1/1/1 2/1/1\"): position reference 0 is outside 1..3, face skipped\n"
              "OBJ: no faces read, the mesh is empty\n");
}

}  // namespace
}  // namespace orv
