#pragma once
// The tree as the sun's shadow map sees it: its branches and its leaves, each
// leaf cut to its texture's alpha, drawn as depth alone.
#include <memory>

#include "render/matrix.h"
#include "render/sun_shadow.h"

namespace orv {

struct Shader;
struct Tree;

inline constexpr char kShadowVertexShaderPath[] = "./shaders/shadow_depth.vert";
inline constexpr char kShadowFragmentShaderPath[] = "./shaders/shadow_depth.frag";

// A sphere around every branch segment and leaf of the tree, in the world.
BoundingSphere treeBound(const Tree& tree);

// Draws the tree's depth, seen through lightViewProjection, into the bound
// framebuffer with the depth program (the two files above).
void drawTreeDepth(const Tree& tree, const Shader& depthProgram, const Mat4& lightViewProjection);

}  // namespace orv
