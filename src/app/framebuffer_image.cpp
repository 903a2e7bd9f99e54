// Kept apart from the frame capture so that a program can read back what it drew
// without linking the frame loop and the demo's configuration.
#include <GL/glew.h>

#include <cstring>

#include "app/frame_capture.h"

namespace orv {

Image readFramebuffer(int width, int height) {
    std::vector<std::uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return imageFromGlRows(rows.data(), width, height);
}

Image imageFromGlRows(const std::uint8_t* rows, int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    image.rgba.resize(rowBytes * static_cast<size_t>(height));
    // GL rows run bottom to top; images are stored top row first.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&image.rgba[static_cast<size_t>(y) * rowBytes], rows + static_cast<size_t>(height - 1 - y) * rowBytes,
                    rowBytes);
    }
    // The window shows the colour channels only. The alpha channel holds what
    // the blended draws left there (a leaf's edge texel of coverage a leaves
    // a² + (1 − a) over an opaque pixel), which no display shows; kept in a PNG
    // it would make the leaves' edges see-through, pale over a viewer's white
    // background. The image is the opaque frame the window shows.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace orv
