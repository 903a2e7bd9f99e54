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
// an opaque image, top row first: the frame as the window shows it.
Image readFramebuffer(int width, int height);

// A moment of the timeline: scene time t, time e since the frame loop started,
// and the frames (frameStep apart, the last one frameStep before the moment)
// that the loop runs first, for the effects that build up over time.
struct Moment {
    double t = 0.0;
    double e = 0.0;
    int warmupFrames = 0;
    double frameStep = 1.0 / 60.0;
};

// Renders the frame the running demo shows at the moment. The loop's event
// windows are measured from t − e, so the scene should have been built with the
// clock at t − e. The falling leaves keep a clock of their own that runs only
// while they are updated, as in the demo from e = 7: they are first stepped
// through the frames of their window before the first warm-up frame, then every
// frame runs through the loop.
Image captureMoment(FrameLoop& loop, FixedClock& clock, const Moment& moment, int width, int height);

// Writes the image as PNG; false with a message on standard error on failure.
bool writePng(const Image& image, const std::string& path);

}  // namespace orv
