#pragma once
#include <cstdint>

#include "render/gl_name.h"

namespace orv {

// One mipmapped 2D texture decoded from a PNG or JPEG file. Owns its texture
// object and deletes it once, when the last shared owner lets go.
struct Texture {
    GlName texture;
    std::uint32_t target = 0;  // always GL_TEXTURE_2D in this demo

    // Decodes path to the channel count that format implies (GL_RED 1, GL_RG 2,
    // GL_RGB/GL_BGR 3, GL_RGBA/GL_BGRA 4) and uploads it as RGBA with mipmaps,
    // linear filtering and clamp-to-edge wrapping. unit is made active for the
    // upload and stays active; the texture is left unbound.
    //
    // The first Texture turns on the decoder's process-wide vertical flip, which
    // then applies to every later decode (the sky's faces included).
    //
    // A file that cannot be opened or decoded gives, without a message, a 1x1
    // opaque magenta texture: obvious on screen, and nothing is read from the
    // failed decode.
    Texture(const char* path, std::uint32_t textureTarget, std::uint32_t unit, std::uint32_t format,
            std::uint32_t type);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
};

}  // namespace orv
