// The one translation unit of the build that compiles the image encoder (PNG and
// JPEG): every program that writes images links this library.
#define STB_IMAGE_WRITE_IMPLEMENTATION
// File names given to the encoder are UTF-8 on Windows too.
#define STBIW_WINDOWS_UTF8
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

#include <cstdio>
#include <iostream>

#include "app/frame_capture.h"
#include "platform/utf8_system.h"

namespace orv {

namespace {

struct PngOutput {
    std::FILE* file;
    bool ok;
};

void putPngBytes(void* context, void* data, int size) {
    auto& output = *static_cast<PngOutput*>(context);
    const auto count = static_cast<std::size_t>(size);
    output.ok = output.ok && std::fwrite(data, 1, count, output.file) == count;
}

}  // namespace

bool writePng(const Image& image, const std::string& path) {
    // Encoded through a callback into a file opened here: the encoder's own
    // opening reads the name in the ANSI code page on Windows.
    PngOutput output{openFile(path, "wb"), true};
    if (output.file != nullptr) {
        output.ok = stbi_write_png_to_func(putPngBytes, &output, image.width, image.height, 4, image.rgba.data(),
                                           image.width * 4) != 0 &&
                    output.ok;
        output.ok = std::fclose(output.file) == 0 && output.ok;
    }
    if (output.file == nullptr || !output.ok) {
        std::cerr << "Could not write PNG file: " << path << '\n';
        return false;
    }
    return true;
}

}  // namespace orv
