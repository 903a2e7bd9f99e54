/*
 * Reads captured pixels as int channels and reduces half-open ranges of them to a count or a mean.
 * Coordinates are not checked here.
 */
#include "support/frame_pixels.h"

#include <algorithm>

namespace orv::test {

int Rgb::hi() const { return std::max({r, g, b}); }
int Rgb::lo() const { return std::min({r, g, b}); }
float Rgb::luminance() const {
    return 0.3f * static_cast<float>(r) + 0.59f * static_cast<float>(g) + 0.11f * static_cast<float>(b);
}

Rgb rgbAt(const Image& image, int x, int y) {
    const auto* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

int countPixels(const Image& image, int y0, int y1, const std::function<bool(Rgb)>& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < image.width; ++x) n += test(rgbAt(image, x, y)) ? 1 : 0;
    }
    return n;
}

float meanLuminance(const Image& image, int x0, int y0, int x1, int y1) {
    float sum = 0.0f;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) sum += rgbAt(image, x, y).luminance();
    }
    // The range must hold at least one pixel, or this divides by zero.
    return sum / static_cast<float>((x1 - x0) * (y1 - y0));
}

// (200, 120, 60) passes with a spread of 140; white fails with 0.
bool isSpark(Rgb p) { return p.hi() > 80 && p.hi() - p.lo() > 50; }

}  // namespace orv::test
