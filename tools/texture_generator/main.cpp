// Generates the sphere's planetary surface texture: a reddish, cratered, dusty
// world with ice caps, as an equirectangular RGB JPEG.
//
// Every value is sampled on the unit sphere (3D noise at the point a texel maps
// to), so the image wraps without a seam at u = 0/1 and the poles do not pinch.
// The output depends only on the constants below: same build, same bytes.
//
// Usage: orvenna_texture_generator OUTPUT.jpg   (--help: what it overwrites)
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/generator_command_line.h"
#include "common/lattice_hash.h"
#include "platform/utf8_system.h"

namespace {

constexpr const char* kUsage = "usage: orvenna_texture_generator OUTPUT.jpg\n";
constexpr const char* kHelp =
    "\n"
    "Writes the planet's surface texture, a 2048x1024 equirectangular JPEG, to\n"
    "OUTPUT.jpg, overwriting it. The demo's copy is data/textures/8k_mars_smaller.jpg:\n"
    "give that path only to replace it. The same build writes the same bytes.\n"
    "\n"
    "Options:\n"
    "  -h, --help   this help\n"
    "\n"
    "Examples:\n"
    "  orvenna_texture_generator out/planet.jpg\n"
    "  orvenna_texture_generator data/textures/8k_mars_smaller.jpg   # replaces the demo's\n"
    "\n"
    "Exit status: 0 written; 1 the file could not be written; 2 bad usage.\n";

constexpr int kWidth = 2048;  // a multiple of 4: RGB rows stay 4-byte aligned
constexpr int kHeight = 1024;
constexpr int kCraterCount = 420;
constexpr std::uint64_t kSeed = 0x4f7276656e6e61ULL;
constexpr double kPi = 3.14159265358979323846;

struct V3 {
    double x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double s, V3 v) { return {s * v.x, s * v.y, s * v.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// splitmix64: small, portable and fully specified, unlike the standard
// distributions.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

using orv::assets::hash3;

// Gradient noise on the integer lattice, quintic fade; roughly in [-1, 1].
double gradientNoise(V3 p, std::uint32_t seed) {
    static const std::array<V3, 12> gradients = {{{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                                  {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                                  {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}}};
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy),
               iz = static_cast<std::int32_t>(fz);
    const double dx = p.x - fx, dy = p.y - fy, dz = p.z - fz;
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = fade(dx), v = fade(dy), w = fade(dz);
    double corner[8];
    for (int c = 0; c < 8; ++c) {
        const int cx = c & 1, cy = (c >> 1) & 1, cz = (c >> 2) & 1;
        const V3 g = gradients[hash3(ix + cx, iy + cy, iz + cz, seed) % 12];
        corner[c] = dot(g, {dx - cx, dy - cy, dz - cz});
    }
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    const double x00 = lerp(corner[0], corner[1], u), x10 = lerp(corner[2], corner[3], u);
    const double x01 = lerp(corner[4], corner[5], u), x11 = lerp(corner[6], corner[7], u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

double fbm(V3 p, int octaves, double frequency, std::uint32_t seed) {
    double sum = 0, amplitude = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * gradientNoise(frequency * p, seed + static_cast<std::uint32_t>(o) * 101u);
        norm += amplitude;
        amplitude *= 0.5;
        frequency *= 2.03;  // not exactly 2, so octaves do not line up
    }
    return sum / norm;
}

double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

V3 mix(V3 a, V3 b, double t) { return a + t * V3{b.x - a.x, b.y - a.y, b.z - a.z}; }

// The point on the unit sphere that texel (x, y) shows, matching the sphere
// mesh: u = 2πθ around y, image top at the +y pole.
V3 texelDirection(double x, double y) {
    const double theta = 2 * kPi * (x + 0.5) / kWidth;
    const double phi = kPi * (y + 0.5) / kHeight;
    return {std::cos(theta) * std::sin(phi), std::cos(phi), std::sin(theta) * std::sin(phi)};
}

struct Crater {
    V3 centre;
    double radius;  // angular, radians
    double depth;
};

std::vector<Crater> makeCraters() {
    Random rng{kSeed};
    std::vector<Crater> craters;
    for (int i = 0; i < kCraterCount; ++i) {
        // Uniform on the sphere.
        const double y = 2 * rng.uniform() - 1;
        const double a = 2 * kPi * rng.uniform();
        const double r = std::sqrt(1 - y * y);
        // Power law: many small craters, few large ones.
        const double size = std::pow(rng.uniform(), 4.0);
        craters.push_back({{r * std::cos(a), y, r * std::sin(a)}, 0.004 + 0.075 * size, 0.25 + 0.6 * rng.uniform()});
    }
    return craters;
}

// Brightness factor from all craters: dark floors, bright rims, faint ejecta.
std::vector<float> craterShading(const std::vector<Crater>& craters) {
    std::vector<float> shade(static_cast<std::size_t>(kWidth) * kHeight, 1.0f);
    for (const Crater& c : craters) {
        const double reach = c.radius * 1.8;
        const double phiC = std::acos(std::clamp(c.centre.y, -1.0, 1.0));
        const int y0 = std::max(0, static_cast<int>((phiC - reach) / kPi * kHeight) - 1);
        const int y1 = std::min(kHeight - 1, static_cast<int>((phiC + reach) / kPi * kHeight) + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const V3 p = texelDirection(x, y);
                const double cosD = dot(p, c.centre);
                if (cosD < std::cos(reach)) continue;
                // Irregular outlines: wobble the distance with a little noise.
                const double wobble = 1 + 0.12 * gradientNoise(18.0 / c.radius * 0.05 * p, 7u);
                const double t = std::acos(std::clamp(cosD, -1.0, 1.0)) / c.radius * wobble;
                double f = 1;
                f -= c.depth * 0.16 * (1 - smoothstep(0.5, 0.95, t));                 // floor
                f += c.depth * 0.10 * std::exp(-((t - 1) * (t - 1)) / 0.008);          // rim
                f += c.depth * 0.04 * (1 - smoothstep(1.0, 1.8, t)) * (t > 1 ? 1 : 0);  // ejecta
                float& s = shade[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
                s = static_cast<float>(s * f);
            }
        }
    }
    return shade;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const orv::Utf8Console console;
    orv::Utf8Arguments arguments(argc, argv);
    const auto path = orv::gen::outputPath(arguments.argc(), arguments.argv(), kUsage, kHelp, status);
    if (!path) return status;

    const std::vector<float> craters = craterShading(makeCraters());

    const V3 dustBright{0.93, 0.62, 0.42};
    const V3 dustMid{0.82, 0.45, 0.27};
    const V3 basalt{0.42, 0.23, 0.15};
    const V3 rust{0.70, 0.30, 0.14};
    const V3 ice{0.93, 0.91, 0.88};

    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const V3 p = texelDirection(x, y);
            // Continent-sized albedo regions, then finer dust and rock.
            const double regions = fbm(p, 5, 1.6, 11u);
            const double detail = fbm(p, 6, 9.0, 23u);
            const double grit = fbm(p, 3, 60.0, 37u);
            const double plains = fbm(p, 4, 3.2, 41u);

            V3 c = mix(dustMid, dustBright, smoothstep(-0.05, 0.35, regions + 0.3 * plains));
            c = mix(c, basalt, smoothstep(0.05, 0.35, -regions + 0.25 * detail) * 0.85);
            c = mix(c, rust, smoothstep(0.1, 0.5, detail) * 0.35);
            const double light = (1 + 0.18 * detail + 0.07 * grit) *
                                 craters[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
            c = light * c;

            // Ice caps with ragged, dusty edges; the southern one smaller.
            const double capEdge = (p.y > 0 ? 0.988 : 0.992) + 0.004 * fbm(p, 5, 14.0, 53u);
            const double cap = smoothstep(capEdge, capEdge + 0.003, std::abs(p.y));
            c = mix(c, (0.9 + 0.1 * grit) * ice, cap * 0.9);

            unsigned char* out = &pixels[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3];
            const double channels[3] = {c.x, c.y, c.z};
            for (int k = 0; k < 3; ++k) {
                out[k] = static_cast<unsigned char>(std::lround(std::clamp(channels[k], 0.0, 1.0) * 255.0));
            }
        }
    }

    if (!stbi_write_jpg(path->c_str(), kWidth, kHeight, 3, pixels.data(), 92)) {
        std::fprintf(stderr, "Could not write %s\n", path->c_str());
        return 1;
    }
    return 0;
}
