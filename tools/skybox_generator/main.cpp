// Generates the sky's cube-map faces: day_{px,nx,py,ny,pz,nz}.png and
// night_small_{...}.png, 3-channel RGB, square.
//
// Every texel is computed from the world direction that GL's cube-map lookup
// maps to it, so the faces meet without seams. The demo decodes images bottom
// row first; each file is therefore written with the face's first GL row at the
// bottom. The output depends only on the constants here: same build, same bytes.
//
// Usage: orvenna_skybox_generator OUTPUT_FOLDER   (--help: what it overwrites)
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/generator_command_line.h"
#include "effects/sky_faces.h"
#include "platform/utf8_system.h"
#include "sky_colours.h"

namespace {

constexpr const char* kUsage = "usage: orvenna_skybox_generator OUTPUT_FOLDER\n";
constexpr const char* kHelp =
    "\n"
    "Writes the sky's cube-map faces into OUTPUT_FOLDER, which must exist,\n"
    "overwriting day_{px,nx,py,ny,pz,nz}.png and night_small_{px,nx,py,ny,pz,nz}.png\n"
    "(512x512 RGB) there, and names each file on standard output. The demo's\n"
    "copies are in data/skybox_textures: give that folder only to replace them.\n"
    "The same build writes the same bytes.\n"
    "\n"
    "Options:\n"
    "  -h, --help   this help\n"
    "\n"
    "Examples:\n"
    "  orvenna_skybox_generator out\n"
    "  orvenna_skybox_generator data/skybox_textures   # replaces the demo's\n"
    "\n"
    "Exit status: 0 written; 1 a file could not be written; 2 bad usage.\n";

constexpr int kDaySize = 512;    // multiples of 4: RGB rows stay 4-byte aligned
constexpr int kNightSize = 512;

unsigned char toByte(double v, double dither) {
    return static_cast<unsigned char>(std::clamp(v * 255.0 + dither, 0.0, 255.0));
}

// A fixed ±0.5 step pattern: breaks the banding of the dark gradients.
double dither(int x, int y) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

template <typename Sky>
bool writeFaces(const std::string& folder, std::string_view prefix, int size, Sky sky) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 3);
    for (int face = 0; face < orv::kCubeFaceCount; ++face) {
        for (int y = 0; y < size; ++y) {
            const int glRow = size - 1 - y;  // the file's top row ends up last in GL
            for (int x = 0; x < size; ++x) {
                const orv::Vec3 v = orv::normalize(orv::cubeFaceDirection(
                    face, (static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                    (static_cast<float>(glRow) + 0.5f) / static_cast<float>(size)));
                const orv::skygen::Colour c = sky(orv::skygen::Direction{v.x, v.y, v.z});
                unsigned char* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 3];
                const double d = dither(x, y);
                p[0] = toByte(c.r, d);
                p[1] = toByte(c.g, d);
                p[2] = toByte(c.b, d);
            }
        }
        // The file name is the face's path with the demo's folder swapped for ours.
        const std::filesystem::path file = std::filesystem::path(orv::skyFacePath(prefix, face)).filename();
        const std::string name = orv::utf8FromPath(orv::pathFromUtf8(folder) / file);
        if (!stbi_write_png(name.c_str(), size, size, 3, pixels.data(), size * 3)) {
            std::fprintf(stderr, "could not write %s\n", name.c_str());
            return false;
        }
        std::printf("wrote %s\n", name.c_str());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const orv::Utf8Console console;
    orv::Utf8Arguments arguments(argc, argv);
    const auto path = orv::gen::outputPath(arguments.argc(), arguments.argv(), kUsage, kHelp, status);
    if (!path) return status;
    const std::string folder = *path;
    stbi_write_png_compression_level = 9;
    const double nightTexel = 2.0 / kNightSize;  // radians per texel at a face's centre
    const bool ok = writeFaces(folder, orv::kDaySkyPrefix, kDaySize, orv::skygen::daySky) &&
                    writeFaces(folder, orv::kNightSkyPrefix, kNightSize, [nightTexel](orv::skygen::Direction d) {
                        return orv::skygen::nightSky(d, nightTexel);
                    });
    return ok ? 0 : 1;
}
