#pragma once
// What the picture tests read from a captured frame.
#include <functional>

#include "app/frame_capture.h"

namespace orv::test {

struct Rgb {
    int r, g, b;
    int hi() const;
    int lo() const;
    float luminance() const;
};

Rgb rgbAt(const Image& image, int x, int y);

// Pixels of the rows [y0, y1) that pass the test.
int countPixels(const Image& image, int y0, int y1, const std::function<bool(Rgb)>& test);

float meanLuminance(const Image& image, int x0, int y0, int x1, int y1);

// A firework spark as the demo's frame shows it: bright and strongly coloured,
// unlike the sky, the planet and the tree around it.
bool isSpark(Rgb p);

}  // namespace orv::test
