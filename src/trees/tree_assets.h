#pragma once
// The data files and material colours of the scene's tree, relative to the data
// folder. The scene build loads them; the tree tool exports and previews with them.

#include "render/matrix.h"

namespace orv {

inline constexpr char kTreeVertexShaderPath[] = "./shaders/general_instanced_shader.vert";
inline constexpr char kLeafFragmentShaderPath[] = "./shaders/general_alpha_shader.frag";
inline constexpr char kBranchFragmentShaderPath[] = "./shaders/general_shader.frag";
inline constexpr char kBranchModelPath[] = "./models/tree.obj";
inline constexpr char kLeafModelPath[] = "./models/leaf.obj";
inline constexpr char kBarkTexturePath[] = "./textures/bark_small.jpg";
inline constexpr char kBlossomTexturePath[] = "./textures/blossom.png";
// The falling leaves load it and hand it to the tree when the season turns.
inline constexpr char kGreenLeafTexturePath[] = "./textures/green_leaf_s.png";

struct TreeMaterialColours {
    Vec3 ambient;
    Vec3 diffuse;
    Vec3 specular;
    float shininess;
};
inline constexpr TreeMaterialColours kBarkColours{{0.2f, 0.2f, 0.2f}, {1.0f, 1.0f, 1.0f}, {0.01f, 0.01f, 0.01f}, 20.0f};
inline constexpr TreeMaterialColours kLeafColours{{0.4f, 0.4f, 0.4f}, {1.0f, 1.0f, 1.0f}, {0.01f, 0.01f, 0.01f}, 20.0f};

}  // namespace orv
