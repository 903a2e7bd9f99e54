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
// Usage: orvenna_model_generator <models folder>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Branch segment: an open cylinder. Few sides keep the default tree's 13
// thousand segments cheap on a software renderer; smooth normals hide the edges.
constexpr int kSides = 10;
constexpr double kRadius = 0.5;
constexpr double kLength = 2.0;

// Leaf: a square on its stem, folded slightly along the midrib so the two halves
// catch the light differently.
constexpr double kLeafSize = 1.0;
constexpr double kFold = 0.08;  // how far the outer edges rise toward +z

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
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::string text = std::string("# ") + comment + "\n";
    for (const V3& p : obj.positions) text += "v " + number(p.x) + ' ' + number(p.y) + ' ' + number(p.z) + '\n';
    for (const auto& [u, v] : obj.uvs) text += "vt " + number(u) + ' ' + number(v) + '\n';
    for (const V3& n : obj.normals) text += "vn " + number(n.x) + ' ' + number(n.y) + ' ' + number(n.z) + '\n';
    for (const std::string& f : obj.faces) text += f + '\n';
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

Obj branchSegment() {
    Obj obj;
    // Column i runs up the side at angle 2πi/sides; the last column repeats the
    // first with u = 1 so the texture wraps once around without a seam.
    for (int i = 0; i <= kSides; ++i) {
        const double a = 2 * kPi * i / kSides;
        const double c = std::cos(a), s = std::sin(a);
        obj.positions.push_back({kRadius * c, 0.0, -kRadius * s});
        obj.positions.push_back({kRadius * c, kLength, -kRadius * s});
        obj.normals.push_back({c, 0.0, -s});
        const double u = static_cast<double>(i) / kSides;
        obj.uvs.push_back({u, 0.0});
        obj.uvs.push_back({u, 1.0});
    }
    for (int i = 0; i < kSides; ++i) {
        const int b0 = 2 * i, t0 = 2 * i + 1, b1 = 2 * i + 2, t1 = 2 * i + 3;
        const int n0 = i, n1 = i + 1 == kSides ? 0 : i + 1;
        // Counter-clockwise seen from outside: the outside is the front face.
        obj.triangle({{b0, b0, n0}, {b1, b1, n1}, {t1, t1, n1}});
        obj.triangle({{b0, b0, n0}, {t1, t1, n1}, {t0, t0, n0}});
    }
    obj.normals.pop_back();  // the repeated column shares the first normal
    return obj;
}

V3 unit(V3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

Obj leaf() {
    Obj obj;
    const double h = kLeafSize / 2;
    // Midrib from the stem (0, 0) to the tip (0, 1); the outer edges raised by kFold.
    obj.positions = {{0, 0, 0}, {0, kLeafSize, 0}, {-h, 0, kFold}, {-h, kLeafSize, kFold},
                     {h, 0, kFold}, {h, kLeafSize, kFold}};
    obj.uvs = {{0.5, 0}, {0.5, 1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}};
    // Each half faces +z, tilted toward the midrib: a shallow cup.
    obj.normals = {unit({kFold, 0, h}), unit({-kFold, 0, h})};
    obj.triangle({{2, 2, 0}, {0, 0, 0}, {1, 1, 0}});
    obj.triangle({{2, 2, 0}, {1, 1, 0}, {3, 3, 0}});
    obj.triangle({{0, 0, 1}, {4, 4, 1}, {5, 5, 1}});
    obj.triangle({{0, 0, 1}, {5, 5, 1}, {1, 1, 1}});
    return obj;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s <models folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = write(folder + "/tree.obj", "Orvenna branch segment: open cylinder along +y, length 2, radius 0.5",
                          branchSegment()) &&
                    write(folder + "/leaf.obj", "Orvenna leaf: folded square on its stem at the origin, along +y",
                          leaf());
    if (!ok) {
        std::fprintf(stderr, "Could not write the models into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
