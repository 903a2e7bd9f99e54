#pragma once
// Where the sun's shadow map looks and how dark the shadow is: plain data, no GL.
//
// The map is an orthographic view along the sun's direction fitted to a sphere
// around everything that casts (the tree alone). Whatever lies outside the map
// counts as lit; a receiver behind the far plane compares at the far depth, so
// the ground well below the tree still receives its shadow.
#include <vector>

#include "render/matrix.h"

namespace orv {

struct BoundingSphere {
    Vec3 centre;
    float radius = 0.0f;
};

// A sphere around every instance of a mesh whose vertices lie within
// meshRadius of its origin, each instance placed by model · instances[i]. The
// matrices may scale unevenly: each instance counts with its longest axis.
// No instances give a sphere of radius 0 at model's origin.
BoundingSphere instancesBound(const std::vector<Mat4>& instances, float meshRadius, const Mat4& model);

// The smallest sphere around both (exact for two spheres).
BoundingSphere enclose(BoundingSphere a, BoundingSphere b);

struct ShadowView {
    Mat4 viewProjection;  // world → the map's clip space, depth −1..1
    Mat4 mapMatrix;       // world → map coordinates and depth, each 0..1
    float texelWorld = 0.0f;  // the world width of one texel of the map
};

// The view from the sun (toward it along towardSun, need not be unit) onto the
// casters' sphere, for a square map of mapSize texels. The near plane lies just
// outside the sphere on the sun's side; the far plane as far beyond it.
ShadowView fitShadowView(Vec3 towardSun, BoundingSphere casters, int mapSize);

// How much of the sun the shadow takes away, from the sun's diffuse level that
// the timeline writes: its most by day (0.8), nothing by night (0.1, the
// moonlight that casts no shadow here), in proportion between. Never all of
// it: the shade keeps what stands for the sky's light.
float shadowStrength(float sunDiffuse);

}  // namespace orv
