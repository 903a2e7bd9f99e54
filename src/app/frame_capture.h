#pragma once
// Renders the frame the demo would show at chosen timeline moments into memory,
// for the capture tool and the pixel tests. Needs the GL context current and the
// scene built.
#include <cstdint>
#include <string>
#include <vector>

#include "app/playback.h"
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
// reads it back. The loop's clock decides t and e. A supersample factor as for
// captureFrame.
Image renderFrame(FrameLoop& loop, int width, int height, int supersample = 1);

// Reads the bound framebuffer's colour (width × height from the origin) into
// an opaque image, top row first: the frame as the window shows it.
Image readFramebuffer(int width, int height);

// GL's rows (RGBA, bottom row first) as the opaque image the window shows.
Image imageFromGlRows(const std::uint8_t* rows, int width, int height);

// A moment of the timeline: scene time t, time e since the frame loop started,
// the frames (frameStep apart, the last one frameStep before the moment) that
// the loop runs first, for the effects that build up over time, and the
// scripted flight, if it moves the camera.
struct Moment {
    double t = 0.0;
    double e = 0.0;
    int warmupFrames = 0;
    double frameStep = 1.0 / 60.0;
    PlaybackFlight flight{};
};

// Runs the playback's next warm-up frames, then renders the frame after them
// into an offscreen framebuffer of the given size and reads it back. With a
// supersample factor S above 1 the frame is drawn S times as wide and as high
// and box-filtered down (the loop's window state must give the larger size).
Image captureFrame(Playback& playback, long long warmupFrames, int width, int height, int supersample = 1);

// The image brought down by a factor of its width and height (see boxFilter).
Image downsample(const Image& image, int factor);

// Renders the frame the running demo shows at the moment, played (see
// Playback) from the first warm-up frame. The loop's event windows are measured
// from t − e, so the scene should have been built with the clock at t − e.
Image captureMoment(FrameLoop& loop, FixedClock& clock, const Moment& moment, int width, int height,
                    int supersample = 1);

// Writes the image as PNG; false with a message on standard error on failure.
bool writePng(const Image& image, const std::string& path);

}  // namespace orv
