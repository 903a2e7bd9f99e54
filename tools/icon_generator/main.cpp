// Generates the Windows program icon: the demo's scene in a round badge, a tree
// with a pink crown on the top of the planet under an evening sky, at 256, 48,
// 32 and 16 pixels. Each size is drawn afresh (8×8 samples a pixel) rather than
// scaled down, so the small ones keep a readable trunk. The .ico holds each size
// as a PNG, which every Windows since Vista reads. The output depends only on the
// constants below.
//
// Usage: orvenna_icon_generator OUT.ico   (--help: what it overwrites)
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/generator_command_line.h"
#include "platform/utf8_system.h"

namespace {

constexpr const char* kUsage = "usage: orvenna_icon_generator OUT.ico\n";
constexpr const char* kHelp =
    "\n"
    "Writes the Windows program icon (256, 48, 32 and 16 pixels, each a PNG) to\n"
    "OUT.ico, overwriting it. The package's copy is packaging/windows/orvenna.ico:\n"
    "give that path only to replace it. The same build writes the same bytes.\n"
    "\n"
    "Options:\n"
    "  -h, --help   this help\n"
    "\n"
    "Examples:\n"
    "  orvenna_icon_generator out/orvenna.ico\n"
    "  orvenna_icon_generator packaging/windows/orvenna.ico   # replaces the package's\n"
    "\n"
    "Exit status: 0 written; 1 the file could not be written; 2 bad usage.\n";

struct Rgba {
    double r, g, b, a;
};
Rgba mix(Rgba x, Rgba y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Rgba over(Rgba top, Rgba under) {  // straight alpha
    const double a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    const auto channel = [&](double t, double u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b), a};
}

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// The scene in unit coordinates: x right, y down, the badge a disc of radius 0.5
// around (0.5, 0.5). `pixel` is the size of one output pixel in those units, so
// the thin parts stay at least about a pixel wide at every size.
Rgba scene(double x, double y, double pixel) {
    const double cx = x - 0.5, cy = y - 0.5;
    if (std::hypot(cx, cy) > 0.48) return {0, 0, 0, 0};

    // Evening sky: deep blue overhead, warm near the horizon.
    Rgba colour = mix(Rgba{0.08, 0.12, 0.35, 1}, Rgba{0.95, 0.62, 0.45, 1}, std::clamp((y - 0.05) / 0.75, 0.0, 1.0));

    // A few stars high in the sky.
    static const std::array<std::array<double, 2>, 5> stars{{{0.28, 0.2}, {0.7, 0.16}, {0.8, 0.32}, {0.18, 0.38}, {0.55, 0.1}}};
    for (const auto& s : stars) {
        const double d = std::hypot(x - s[0], y - s[1]);
        colour = over({1, 0.97, 0.85, std::clamp(1 - d / std::max(0.012, pixel), 0.0, 1.0) * 0.9}, colour);
    }

    // The planet's top, lit from the upper left.
    const double planetX = 0.5, planetY = 1.55, planetR = 0.82;
    const double dp = std::hypot(x - planetX, y - planetY);
    if (dp < planetR) {
        const double light = std::clamp(0.55 + 0.6 * ((planetX - x) * 0.4 + (planetY - y) * 0.9) / planetR, 0.2, 1.1);
        const double crater = std::hypot(x - 0.33, y - 0.86) < 0.035 ? 0.82 : 1.0;
        colour = {0.78 * light * crater, 0.36 * light * crater, 0.2 * light * crater, 1};
    }

    // Trunk and two limbs, dark bark.
    const Rgba bark{0.2, 0.12, 0.08, 1};
    const double trunkWidth = std::max(0.028, pixel * 0.9);
    double d = distanceToSegment(x, y, 0.5, 0.74, 0.5, 0.48);
    d = std::min(d, distanceToSegment(x, y, 0.5, 0.54, 0.38, 0.4) + 0.006);
    d = std::min(d, distanceToSegment(x, y, 0.5, 0.52, 0.63, 0.38) + 0.006);
    if (d < trunkWidth / 2) colour = bark;

    // The crown: overlapping blossom clusters, lighter toward the top.
    static const std::array<std::array<double, 3>, 7> clusters{{{0.5, 0.3, 0.17},
                                                                {0.33, 0.36, 0.12},
                                                                {0.67, 0.35, 0.12},
                                                                {0.41, 0.25, 0.11},
                                                                {0.6, 0.24, 0.11},
                                                                {0.26, 0.42, 0.07},
                                                                {0.74, 0.42, 0.07}}};
    for (const auto& c : clusters) {
        const double dc = std::hypot(x - c[0], y - c[1]) / c[2];
        if (dc < 1) {
            const double shade = 0.82 + 0.18 * std::clamp((c[1] - y) / c[2] + 0.3, 0.0, 1.0) - 0.12 * dc * dc;
            colour = {std::min(1.0, 0.98 * shade + 0.05), 0.72 * shade, 0.8 * shade, 1};
        }
    }
    return colour;
}

std::vector<unsigned char> render(int size) {
    constexpr int kSamples = 8;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4);
    const double pixel = 1.0 / size;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba c = scene((px + (sx + 0.5) / kSamples) * pixel, (py + (sy + 0.5) / kSamples) * pixel, pixel);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            unsigned char* p = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
            const auto byte = [](double v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            const double alpha = sum.a / (kSamples * kSamples);
            p[0] = byte(sum.a > 0 ? sum.r / sum.a : 0);
            p[1] = byte(sum.a > 0 ? sum.g / sum.a : 0);
            p[2] = byte(sum.a > 0 ? sum.b / sum.a : 0);
            p[3] = byte(alpha);
        }
    }
    return pixels;
}

void appendPng(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32(std::vector<unsigned char>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const orv::Utf8Console console;
    orv::Utf8Arguments arguments(argc, argv);
    const auto path = orv::gen::outputPath(arguments.argc(), arguments.argv(), kUsage, kHelp, status);
    if (!path) return status;
    const std::array<int, 4> sizes{256, 48, 32, 16};
    stbi_write_png_compression_level = 9;
    std::vector<std::vector<unsigned char>> images;
    for (const int size : sizes) {
        const std::vector<unsigned char> pixels = render(size);
        std::vector<unsigned char> png;
        if (!stbi_write_png_to_func(appendPng, &png, size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "Could not encode the %d-pixel image\n", size);
            return 1;
        }
        images.push_back(std::move(png));
    }

    // ICONDIR, one ICONDIRENTRY per image, then the images; little-endian.
    std::vector<unsigned char> ico;
    put16(ico, 0);
    put16(ico, 1);  // an icon, not a cursor
    put16(ico, static_cast<unsigned>(sizes.size()));
    unsigned offset = 6 + 16 * static_cast<unsigned>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        ico.push_back(static_cast<unsigned char>(sizes[i] % 256));  // 0 means 256
        ico.push_back(static_cast<unsigned char>(sizes[i] % 256));
        ico.push_back(0);  // no palette
        ico.push_back(0);
        put16(ico, 1);   // colour planes
        put16(ico, 32);  // bits per pixel
        put32(ico, static_cast<unsigned>(images[i].size()));
        put32(ico, offset);
        offset += static_cast<unsigned>(images[i].size());
    }
    for (const auto& image : images) ico.insert(ico.end(), image.begin(), image.end());

    std::ofstream out(orv::pathFromUtf8(*path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
    if (!out) {
        std::fprintf(stderr, "Could not write %s\n", path->c_str());
        return 1;
    }
    return 0;
}
