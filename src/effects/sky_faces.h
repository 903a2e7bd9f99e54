#pragma once
// The sky's cube-map faces: their file names and the direction each texel of a
// face stands for. Pure logic, shared by the skybox loader and the face generator.
#include <array>
#include <string>
#include <string_view>

#include "render/matrix.h"

namespace orv {

inline constexpr int kCubeFaceCount = 6;

// Load order; face i is uploaded to GL_TEXTURE_CUBE_MAP_POSITIVE_X + i.
inline constexpr std::array<std::string_view, kCubeFaceCount> kSkyFaceWords = {"px", "nx", "py", "ny", "pz", "nz"};

inline constexpr std::string_view kDaySkyPrefix = "./skybox_textures/day";
inline constexpr std::string_view kNightSkyPrefix = "./skybox_textures/night_small";

// prefix + "_" + face word + ".png": an underscore, not a folder separator.
std::string skyFacePath(std::string_view prefix, int face);

// The size check of one cube map's faces, fed the decoded faces in load order:
// every face must be square and of the size of the faces taken before it. The
// first square face sets the size.
class CubeFaceSizes {
public:
    // Whether a face of width × height may join the map; if so it is counted.
    bool take(int width, int height);
    // All six faces taken: the map is complete and may have mipmaps.
    bool complete() const { return taken_ == kCubeFaceCount; }

private:
    int size_ = 0;
    int taken_ = 0;
};

// The (not normalised) direction that the cube-map lookup maps to face
// coordinates (s, t) in [0, 1], following GL's face selection table. t = 0 is
// the first row of the uploaded image.
Vec3 cubeFaceDirection(int face, float s, float t);

}  // namespace orv
