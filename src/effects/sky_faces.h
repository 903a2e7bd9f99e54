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

// The (not normalised) direction that the cube-map lookup maps to face
// coordinates (s, t) in [0, 1], following GL's face selection table. t = 0 is
// the first row of the uploaded image.
Vec3 cubeFaceDirection(int face, float s, float t);

}  // namespace orv
