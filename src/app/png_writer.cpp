// The one translation unit of the build that compiles the image encoder (PNG and
// JPEG): every program that writes images links this library.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <iostream>

#include "app/frame_capture.h"

namespace orv {

bool writePng(const Image& image, const std::string& path) {
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        std::cerr << "Could not write PNG file: " << path << '\n';
        return false;
    }
    return true;
}

}  // namespace orv
