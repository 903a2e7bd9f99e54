#pragma once
// The day/night sky: one screen-filling quad whose fragments look up a day and a
// night cube map in the world direction through the pixel and blend them.
#include <cstdint>
#include <memory>

#include "render/gl_name.h"
#include "render/matrix.h"
#include "render/mesh.h"

namespace orv {

struct Shader;

struct Skybox {
    // The quad is filled here, not by Mesh::setupBuffers: 4 corners of 2 floats
    // drawn as a strip, no index buffer, indexCount 2 (triangles).
    struct Quad : Mesh {
        Quad() = default;
    };

    Quad quad;
    std::shared_ptr<Shader> shader;
    GlName dayCubeMap;
    GlName nightCubeMap;

    // Builds the sky program from ./shaders/skybox.vert and .frag and loads the
    // six faces of each map from ./skybox_textures/day_*.png and
    // ./skybox_textures/night_small_*.png (see sky_faces.h). Needs the GL context
    // and the decoder's vertical flip already on (any Texture turns it on).
    //
    // A face that is missing, cannot be decoded, is not square or is not the size
    // of the map's other faces is left out with a line on standard error; its map
    // then stays incomplete and samples black, and gets no mipmaps.
    Skybox();

    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // Draws the sky behind everything with projectionMatrix × view inverted into
    // directions; mix 0 is the day sky, 1 the night sky. Leaves the blend and
    // depth state as it found it; depth writes are off during the draw, so the
    // depth buffer is untouched. Texture unit 1 is left active.
    void draw(const Mat4& view, float mix);
};

}  // namespace orv
