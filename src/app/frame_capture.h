#pragma once
// Renders the frame the demo would show at chosen timeline moments into memory,
// for the capture tool and the pixel tests. Needs the GL context current and the
// scene built.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace orv {

class FrameLoop;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Runs one frame of the loop into an offscreen framebuffer of the given size and
// reads it back. The loop's clock decides t and e.
Image renderFrame(FrameLoop& loop, int width, int height);

// Reads the bound framebuffer's colour (width × height from the origin) into
// an image, top row first.
Image readFramebuffer(int width, int height);

// Writes the image as PNG; false with a message on standard error on failure.
bool writePng(const Image& image, const std::string& path);

}  // namespace orv
