#include "render/texture.h"

#include <GL/glew.h>

#include <cstdio>

#include "render/image_file.h"

namespace orv {

namespace {

int channelsFor(GLenum format) {
    switch (format) {
        case GL_RED: return 1;
        case GL_RG: return 2;
        case GL_RGB:
        case GL_BGR: return 3;
        case GL_RGBA:
        case GL_BGRA: return 4;
        default: return 0;
    }
}

constexpr unsigned char kFallbackTexel[4] = {255, 0, 255, 255};

}  // namespace

Texture::Texture(const char* path, std::uint32_t textureTarget, std::uint32_t unit, std::uint32_t format,
                 std::uint32_t type)
    : target(textureTarget) {
    setFlipVerticallyOnLoad(true);

    // Decode to the count the format implies, not the file's own: a grey or RGBA
    // JPEG/PNG handed over as GL_RGB would otherwise make GL read a different
    // number of bytes than were decoded.
    const int channels = channelsFor(format);
    DecodedImage image;
    if (channels > 0) image = loadImageFile(path, channels);
    if (!image) {
        if (channels == 0) image.error = "no pixel format to decode to";
        std::fprintf(stderr, "Could not load texture: %s (%s)\n", path, image.error.c_str());
    }
    const int width = image.width;
    const int height = image.height;

    texture = makeGlTexture();
    glActiveTexture(unit);
    glBindTexture(target, texture.get());

    if (image) {
        // Rows are tightly packed after decoding; GL assumes 4-byte aligned rows.
        const int rowBytes = width * channels;
        GLint previousAlignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
        const bool repack = rowBytes % previousAlignment != 0;
        if (repack) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(target, 0, GL_RGBA, width, height, 0, format, type, image.pixels.data());
        if (repack) glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    } else {
        glTexImage2D(target, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kFallbackTexel);
    }
    glGenerateMipmap(target);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(target, 0);
}

}  // namespace orv
