#include "render/obj_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

struct Parsed {
    MeshData mesh;
    std::string messages;
};

Parsed parse(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream messages;
    Parsed result{parseObj(in, messages), {}};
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

TEST(ObjParser, SharedCornersAreNotSharedAndQuadsGiveOneTriangle) {
    const Parsed p = parse(kLists +
                           "f 1/1/1 2/2/1 3/3/1 1/1/1\n"  // fourth corner ignored
                           "f 1/1/1 3/3/1 2/2/1\n");
    EXPECT_EQ(p.mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(p.mesh.vertices.size(), 6u * kFloatsPerVertex);
    // Vertex 3 repeats vertex 0.
    EXPECT_EQ(std::vector<float>(p.mesh.vertices.begin(), p.mesh.vertices.begin() + 8),
              std::vector<float>(p.mesh.vertices.begin() + 24, p.mesh.vertices.begin() + 32));
}

TEST(ObjParser, TokenisingAndStatementsFollowTheSubset) {
    const Parsed p = parse(
        "# comment\r\n"
        "o name\r\n"
        " v 100 100 100\r\n"       // empty first token: ignored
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
    EXPECT_EQ(p.mesh.vertices[16], 1.0f);  // third corner: position 1, not the ignored line
    EXPECT_EQ(p.messages, "");
}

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
    const Case cases[] = {
        {"f 0/1/1 1/1/1 2/1/1", "OBJ line 9 (\"f 0/1/1 1/1/1 2/1/1\"): position reference 0 is outside 1..3, face skipped\n"},
        {"f 1/1/1 -2/1/1 2/1/1", "OBJ line 9 (\"f 1/1/1 -2/1/1 2/1/1\"): position reference -2 is outside 1..3, face skipped\n"},
        {"f 1/1/1 2/4/1 3/1/1", "OBJ line 9 (\"f 1/1/1 2/4/1 3/1/1\"): texture-coordinate reference 4 is outside 1..3, face skipped\n"},
        {"f 1/1/3 2/1/1 3/1/1", "OBJ line 9 (\"f 1/1/3 2/1/1 3/1/1\"): normal reference 3 is outside 1..2, face skipped\n"},
        {"f 1//1 2//1 3//1", "OBJ line 9 (\"f 1//1 2//1 3//1\"): no texture-coordinate reference, face skipped\n"},
        {"f 1 2 3", "OBJ line 9 (\"f 1 2 3\"): no texture-coordinate reference, face skipped\n"},
        {"f 1/1/1 x/1/1 2/1/1", "OBJ line 9 (\"f 1/1/1 x/1/1 2/1/1\"): position reference \"x\" is not a number, face skipped\n"},
        {"f 99999999999/1/1 1/1/1 2/1/1", "OBJ line 9 (\"f 99999999999/1/1 1/1/1 2/1/1\"): position reference 99999999999 is outside 1..3, face skipped\n"},
        {"f 1/1/1  2/1/1 3/1/1", "OBJ line 9 (\"f 1/1/1  2/1/1 3/1/1\"): no position reference, face skipped\n"},
        {"f 1/1/1 2/1/1", "OBJ line 9 (\"f 1/1/1 2/1/1\"): a face needs three corners, face skipped\n"},
        {"f 5/5/5 6/6/6 7/7/7\r", "OBJ line 9 (\"f 5/5/5 6/6/6 7/7/7\"): position reference 5 is outside 1..3, face skipped\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // The good faces around the bad one keep their vertices and indices.
        const Parsed p = parse(kLists + c.face + "\nf 1/1/1 2/2/2 3/3/1\n");
        EXPECT_EQ(p.messages, c.message);
        EXPECT_EQ(p.mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
        ASSERT_EQ(p.mesh.vertices.size(), 3u * kFloatsPerVertex);
        EXPECT_EQ(p.mesh.vertices[8 + 3], 0.0f);  // second corner's normal is normal 2
        EXPECT_EQ(p.mesh.vertices[8 + 5], 1.0f);
    }
}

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
    EXPECT_EQ(p.mesh.vertices[18], 0.0f);
}

TEST(ObjParser, NoFacesGivesNoGeometry) {
    const Parsed p = parse(kLists);
    EXPECT_TRUE(p.mesh.vertices.empty());
    EXPECT_TRUE(p.mesh.indices.empty());
}

}  // namespace
}  // namespace orv
