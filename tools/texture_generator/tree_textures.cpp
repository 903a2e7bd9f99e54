// Generates the tree's textures into a folder:
//   bark_small.jpg   256×512 RGB bark with vertical fissures, seamless in both
//                    directions (the segment wraps it once around and once
//                    along its length, and segments follow each other);
//   blossom.png      128×128 RGBA pale pink five-petal blossom, soft edges on a
//                    transparent background;
//   green_leaf_s.png 128×128 RGBA green leaf with a midrib and veins, stem at
//                    the bottom, tip at the top, on a transparent background.
// Transparent texels carry the colour of the nearby surface, so filtering at the
// edges does not darken it. The output depends only on the constants below.
//
// Usage: orvenna_tree_texture_generator TEXTURES_FOLDER   (--help: what it overwrites)
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/generator_command_line.h"
#include "platform/utf8_system.h"

namespace {

constexpr const char* kUsage = "usage: orvenna_tree_texture_generator TEXTURES_FOLDER\n";
constexpr const char* kHelp =
    "\n"
    "Writes the tree's three textures into TEXTURES_FOLDER, which must exist,\n"
    "overwriting bark_small.jpg (256x512 bark), blossom.png and green_leaf_s.png\n"
    "(128x128 leaves with transparency) there. The demo's copies are in\n"
    "data/textures: give that folder only to replace them. The same build writes\n"
    "the same bytes.\n"
    "\n"
    "Options:\n"
    "  -h, --help   this help\n"
    "\n"
    "Examples:\n"
    "  orvenna_tree_texture_generator out\n"
    "  orvenna_tree_texture_generator data/textures   # replaces the demo's\n"
    "\n"
    "Exit status: 0 written; 1 a file could not be written; 2 bad usage.\n";

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb operator*(double s, Rgb c) { return {s * c.r, s * c.g, s * c.b}; }

double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

std::uint32_t hash2(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 0x8da6b343u) ^ (static_cast<std::uint32_t>(y) * 0xd8163841u);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Value noise on a lattice that repeats every px by py cells, in [-1, 1].
double periodicNoise(double x, double y, int px, int py, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const auto at = [&](int cx, int cy) {
        const int wx = ((cx % px) + px) % px, wy = ((cy % py) + py) % py;
        return static_cast<double>(hash2(wx, wy, seed) & 0xffffu) / 32767.5 - 1.0;
    };
    const auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = fade(x - fx), v = fade(y - fy);
    const double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Octaves of periodic noise over the unit square, cells px by py at the first.
double periodicFbm(double s, double t, int px, int py, int octaves, std::uint32_t seed) {
    double sum = 0, amplitude = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * periodicNoise(s * px, t * py, px, py, seed + static_cast<std::uint32_t>(o) * 131u);
        norm += amplitude;
        amplitude *= 0.5;
        px *= 2;
        py *= 2;
    }
    return sum / norm;
}

unsigned char byte(double v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

struct Image {
    int width, height, channels;
    std::vector<unsigned char> pixels;
    Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<std::size_t>(w * h * c)) {}
    void set(int x, int y, Rgb c, double alpha = 1.0) {
        unsigned char* p = &pixels[static_cast<std::size_t>((y * width + x) * channels)];
        p[0] = byte(c.r);
        p[1] = byte(c.g);
        p[2] = byte(c.b);
        if (channels == 4) p[3] = byte(alpha);
    }
};

Image bark() {
    Image image(256, 512, 3);  // width a multiple of 4: RGB rows stay 4-byte aligned
    const Rgb plate{0.47, 0.35, 0.26};
    const Rgb plateLight{0.58, 0.47, 0.37};
    const Rgb fissure{0.13, 0.08, 0.05};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const double s = (x + 0.5) / image.width, t = (y + 0.5) / image.height;
            // Fissures: the zero lines of noise stretched along the trunk,
            // wobbling a little sideways.
            const double wobble = 0.04 * periodicFbm(s, t, 3, 6, 2, 5u);
            const double cracks = std::abs(periodicFbm(s + wobble, t, 9, 2, 3, 11u));
            const double depth = 1 - smoothstep(0.02, 0.12, cracks);
            // Plates between them: mottled, with fine grain along the trunk.
            const double mottle = periodicFbm(s, t, 6, 6, 4, 23u);
            const double grain = periodicFbm(s, t, 64, 16, 2, 37u);
            Rgb c = mix(plate, plateLight, smoothstep(-0.3, 0.5, mottle));
            c = (0.9 + 0.15 * grain) * c;
            c = mix(c, fissure, depth * 0.9);
            image.set(x, y, c);
        }
    }
    return image;
}

Image blossom() {
    constexpr int kSize = 128;
    Image image(kSize, kSize, 4);
    const Rgb paleTip{0.98, 0.74, 0.82};
    const Rgb pinkBase{0.90, 0.46, 0.62};
    const Rgb centre{0.78, 0.30, 0.42};
    const Rgb stamen{0.98, 0.86, 0.40};
    const double radius = 0.47;  // of the image size
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x + 0.5) / kSize - 0.5, dy = 0.5 - (y + 0.5) / kSize;
            const double r = std::sqrt(dx * dx + dy * dy) / radius;
            // One petal tip points up; five lobes, rounded, each with a notch.
            const double theta = std::atan2(dx, dy);
            const double lobe = std::abs(std::cos(2.5 * theta));
            const double offTip = std::abs(std::remainder(theta, 2 * kPi / 5));
            const double outline = 0.42 + 0.58 * std::sqrt(lobe) - 0.07 * std::exp(-offTip * offTip / 0.004);
            const double edge = 1.5 / (radius * kSize);  // about 1.5 pixels of soft edge
            const double alpha = 1 - smoothstep(outline - edge, outline + edge, r);

            Rgb c = mix(pinkBase, paleTip, smoothstep(0.15, 0.85, r));
            // Faint veins fanning out from the centre, darker between petals.
            const double veins = 0.5 + 0.5 * std::cos(theta * 45.0);
            c = (1 - 0.05 * veins * smoothstep(0.2, 0.6, r)) * c;
            c = (1 - 0.12 * (1 - smoothstep(0.0, 0.35, lobe)) * smoothstep(0.3, 0.5, r)) * c;
            c = mix(c, centre, 1 - smoothstep(0.08, 0.22, r));
            // A ring of stamens around the centre.
            const double ring = std::exp(-(r - 0.24) * (r - 0.24) / 0.0012);
            const double dots = smoothstep(0.6, 0.95, 0.5 + 0.5 * std::cos(theta * 12.0));
            c = mix(c, stamen, ring * dots);
            image.set(x, y, c, alpha);
        }
    }
    return image;
}

Image greenLeaf() {
    constexpr int kSize = 128;
    Image image(kSize, kSize, 4);
    const Rgb leaf{0.24, 0.52, 0.16};
    const Rgb leafEdge{0.16, 0.40, 0.11};
    const Rgb rib{0.62, 0.78, 0.38};
    const double base = 0.08, tip = 0.97;  // of the height, from the bottom
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double u = (x + 0.5) / kSize - 0.5;  // across, 0 on the midrib
            const double v = 1 - (y + 0.5) / kSize;    // up, 0 at the bottom
            const double s = (v - base) / (tip - base);  // along the blade, 0..1
            // Widest below the middle, pointed tip, with a fine serrated margin.
            const double halfWidth =
                s <= 0 || s >= 1 ? 0 : 0.40 * std::pow(std::sin(kPi * std::pow(s, 0.75)), 0.9) *
                                           (1 + 0.025 * std::sin(s * 70.0));
            const double edge = 1.2 / kSize;
            const double side = std::abs(u);
            double alpha = 1 - smoothstep(halfWidth - edge, halfWidth + edge, side);
            // The stem below the blade.
            const double stemWidth = 0.012;
            if (v < base + 0.02) alpha = std::max(alpha, 1 - smoothstep(stemWidth, stemWidth + edge, side));

            const double across = halfWidth > 0 ? std::min(side / halfWidth, 1.0) : 1.0;
            const double mottle = periodicFbm(u + 0.5, v, 8, 8, 3, 71u);
            Rgb c = mix(leaf, leafEdge, smoothstep(0.5, 1.0, across));
            c = (1 + 0.08 * mottle) * c;
            // Side veins leave the midrib toward the tip.
            const double vein = std::abs(std::remainder((s - 1.1 * side) * 9.0, 1.0));
            c = mix(c, rib, 0.35 * (1 - smoothstep(0.03, 0.08, vein)) * (1 - across));
            // The midrib, tapering toward the tip, and the stem.
            const double ribWidth = 0.006 + 0.012 * (1 - std::clamp(s, 0.0, 1.0));
            c = mix(c, rib, 1 - smoothstep(ribWidth, ribWidth + edge, side));
            image.set(x, y, c, alpha);
        }
    }
    return image;
}

bool writePng(const std::string& path, const Image& image) {
    return stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.pixels.data(),
                          image.width * image.channels) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const orv::Utf8Console console;
    orv::Utf8Arguments arguments(argc, argv);
    const auto path = orv::gen::outputPath(arguments.argc(), arguments.argv(), kUsage, kHelp, status);
    if (!path) return status;
    const std::filesystem::path folder = orv::pathFromUtf8(*path);
    const Image barkImage = bark();
    const std::string barkPath = orv::utf8FromPath(folder / "bark_small.jpg");
    const bool ok =
        stbi_write_jpg(barkPath.c_str(), barkImage.width, barkImage.height, 3, barkImage.pixels.data(), 90) != 0 &&
        writePng(orv::utf8FromPath(folder / "blossom.png"), blossom()) &&
        writePng(orv::utf8FromPath(folder / "green_leaf_s.png"), greenLeaf());
    if (!ok) {
        std::fprintf(stderr, "Could not write the tree textures into %s\n", orv::utf8FromPath(folder).c_str());
        return 1;
    }
    return 0;
}
