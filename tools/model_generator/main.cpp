// Generates the tree's two models as OBJ files: the branch segment (tree.obj)
// and the leaf (leaf.obj).
//
// Both are modelled from their origin along +Y, as the turtle places them: a
// segment matrix scales x and z by the branch width (about 6) and y by 1 and
// moves the next segment 2 units along the heading, so the segment is 2 long
// and the ends of one branch's segments meet. A leaf matrix scales by 4.
//
// Output form, which the demo's reader expects: LF line ends, single spaces,
// triangles only, every corner "p/t/n" with 1-based references. The output
// depends only on the constants below.
//
// Usage: orvenna_model_generator MODELS_FOLDER   (--help: what it overwrites)
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/generator_command_line.h"
#include "platform/utf8_system.h"

namespace {

constexpr const char* kUsage = "usage: orvenna_model_generator MODELS_FOLDER\n";
constexpr const char* kHelp =
    "\n"
    "Writes the tree's two models as OBJ files into MODELS_FOLDER, which must exist,\n"
    "overwriting tree.obj (the branch segment) and leaf.obj (the leaf) there. The\n"
    "demo's copies are data/models/tree.obj and data/models/leaf.obj: give\n"
    "data/models only to replace them. The same build writes the same bytes.\n"
    "\n"
    "Options:\n"
    "  -h, --help   this help\n"
    "\n"
    "Examples:\n"
    "  orvenna_model_generator out                # out/tree.obj, out/leaf.obj\n"
    "  orvenna_model_generator data/models        # replaces the demo's models\n"
    "\n"
    "Exit status: 0 written; 1 a file could not be written; 2 bad usage.\n";

constexpr double kPi = 3.14159265358979323846;

// Branch segment: a cylinder with a low cap on top. Few sides keep the default
// tree's 13 thousand segments cheap on a software renderer, which shades every
// corner of every instance in view or not (8 sides cost 0.8 of 10, and look as
// round from a few units away; 6 show their facets); smooth normals hide the
// edges and make the cap read as a dome. The cap closes the end of a limb
// and fills the wedge that opens where the next segment starts at an angle or
// thinner; inside a straight limb the next segment hides it. The bottom stays
// open: it always sits on a cap. More dome rings round the cap further, at
// about 20 triangles each.
constexpr int kSides = 8;
constexpr double kRadius = 0.5;
constexpr double kLength = 2.0;
constexpr double kDomeHeight = 1.0;
constexpr int kDomeRings = 1;  // rings from the rim to the top, the top point excluded: a cone
constexpr double kDomeBand = 0.2;  // texture height the dome covers

// Leaf: one flat triangle on its stem, around all that the two leaf textures
// draw (the texture lies on it unscaled, a unit square from the stem up; the
// leaf stage draws nothing outside that square). The default tree has 86
// thousand leaves, a few pixels each, and a software renderer pays per
// triangle and per 4x4 block each triangle touches, whatever its area: the
// square's two triangles touched the blocks along their diagonal twice, a fold
// along the midrib (two more triangles) cost a quarter of the leaf pass, and a
// pentagon (three triangles, 0.76 of the area) up to 40% more. This triangle
// has 1.26 times the square's area and costs about 0.9 of it.
constexpr double kLeafHalfBase = 0.875;  // half the stem edge's width
constexpr double kLeafHeight = 1.44;     // stem to tip

struct V3 {
    double x, y, z;
};

struct Obj {
    std::vector<V3> positions;
    std::vector<V3> normals;
    std::vector<std::pair<double, double>> uvs;
    std::vector<std::string> faces;

    // One triangle; each corner is (position, uv, normal), 0-based.
    void triangle(const int (&corners)[3][3]) {
        std::string f = "f";
        for (const auto& c : corners) {
            f += ' ' + std::to_string(c[0] + 1) + '/' + std::to_string(c[1] + 1) + '/' + std::to_string(c[2] + 1);
        }
        faces.push_back(f);
    }
};

// Fixed notation, trailing zeros dropped, no negative zero: stable bytes.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", std::abs(v) < 5e-7 ? 0.0 : v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

bool write(const std::string& path, const char* comment, const Obj& obj) {
    std::FILE* file = orv::openFile(path, "wb");
    if (!file) return false;
    std::string text = std::string("# ") + comment + "\n";
    for (const V3& p : obj.positions) text += "v " + number(p.x) + ' ' + number(p.y) + ' ' + number(p.z) + '\n';
    for (const auto& [u, v] : obj.uvs) text += "vt " + number(u) + ' ' + number(v) + '\n';
    for (const V3& n : obj.normals) text += "vn " + number(n.x) + ' ' + number(n.y) + ' ' + number(n.z) + '\n';
    for (const std::string& f : obj.faces) text += f + '\n';
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

V3 unit(V3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

Obj branchSegment() {
    Obj obj;
    // Rings from the bottom up: the cylinder's two, then the dome's, an
    // ellipsoid quarter (radius kRadius, height kDomeHeight) whose rim meets the
    // cylinder's top with the same normals. Column i runs up at angle 2πi/sides;
    // the last column repeats the first with u = 1 so the texture wraps once
    // around without a seam.
    struct Ring {
        double radius, y, v, normalOut, normalUp;
    };
    std::vector<Ring> rings = {{kRadius, 0.0, 0.0, 1.0, 0.0}, {kRadius, kLength, 1.0, 1.0, 0.0}};
    for (int k = 1; k < kDomeRings; ++k) {
        const double phi = kPi / 2 * k / kDomeRings;
        const V3 n = unit({kDomeHeight * std::cos(phi), 0.0, kRadius * std::sin(phi)});
        // The dome takes a narrow band below the top of the texture.
        rings.push_back({kRadius * std::cos(phi), kLength + kDomeHeight * std::sin(phi), 1.0 - kDomeBand * k / kDomeRings,
                         n.x, n.z});
    }
    const int columns = kSides + 1;
    for (const Ring& r : rings) {
        for (int i = 0; i < columns; ++i) {
            const double a = 2 * kPi * i / kSides;
            const double c = std::cos(a), s = std::sin(a);
            obj.positions.push_back({r.radius * c, r.y, -r.radius * s});
            obj.uvs.push_back({static_cast<double>(i) / kSides, r.v});
            if (i < kSides) obj.normals.push_back({r.normalOut * c, r.normalUp, -r.normalOut * s});
        }
    }
    // Counter-clockwise seen from outside: the outside is the front face.
    for (int k = 0; k + 1 < static_cast<int>(rings.size()); ++k) {
        for (int i = 0; i < kSides; ++i) {
            const int b0 = k * columns + i, b1 = b0 + 1, t0 = b0 + columns, t1 = t0 + 1;
            const int n0 = k * kSides + i, n1 = k * kSides + (i + 1) % kSides;
            const int m0 = n0 + kSides, m1 = n1 + kSides;
            obj.triangle({{b0, b0, n0}, {b1, b1, n1}, {t1, t1, m1}});
            obj.triangle({{b0, b0, n0}, {t1, t1, m1}, {t0, t0, m0}});
        }
    }
    // The top point closes the dome.
    const int top = static_cast<int>(obj.positions.size());
    obj.positions.push_back({0.0, kLength + kDomeHeight, 0.0});
    obj.uvs.push_back({0.5, 1.0 - kDomeBand});
    obj.normals.push_back({0.0, 1.0, 0.0});
    const int topNormal = static_cast<int>(obj.normals.size()) - 1;
    const int last = static_cast<int>(rings.size()) - 1;
    for (int i = 0; i < kSides; ++i) {
        const int b0 = last * columns + i, b1 = b0 + 1;
        const int n0 = last * kSides + i, n1 = last * kSides + (i + 1) % kSides;
        obj.triangle({{b0, b0, n0}, {b1, b1, n1}, {top, top, topNormal}});
    }
    return obj;
}

Obj leaf() {
    Obj obj;
    // Stem edge on the texture's bottom row, tip above the texture's top; the
    // texture coordinates are the positions moved so the stem is at u = 0.5.
    obj.positions = {{-kLeafHalfBase, 0, 0}, {kLeafHalfBase, 0, 0}, {0, kLeafHeight, 0}};
    obj.uvs = {{0.5 - kLeafHalfBase, 0}, {0.5 + kLeafHalfBase, 0}, {0.5, kLeafHeight}};
    obj.normals = {{0, 0, 1}};  // the front faces +z
    obj.triangle({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}});
    return obj;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const orv::Utf8Console console;
    orv::Utf8Arguments arguments(argc, argv);
    const auto path = orv::gen::outputPath(arguments.argc(), arguments.argv(), kUsage, kHelp, status);
    if (!path) return status;
    const std::filesystem::path folder = orv::pathFromUtf8(*path);
    const bool ok = write(orv::utf8FromPath(folder / "tree.obj"), "Orvenna branch segment: cylinder along +y, length 2, radius 0.5, domed top",
                          branchSegment()) &&
                    write(orv::utf8FromPath(folder / "leaf.obj"), "Orvenna leaf: triangle on its stem at the origin, along +y, around what the leaf textures draw",
                          leaf());
    if (!ok) {
        std::fprintf(stderr, "Could not write the models into %s\n", orv::utf8FromPath(folder).c_str());
        return 1;
    }
    return 0;
}
