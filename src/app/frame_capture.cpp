/*
 * Draws single frames of the demo offscreen and returns them as images. captureMoment builds a
 * playback for one timeline moment, captureFrame skips its warm-up frames and draws the next one,
 * and renderFrame draws straight from the loop. Both drawing paths read the pixels back while
 * their local target still exists.
 */
#include "app/frame_capture.h"

#include "app/box_filter.h"
#include "app/frame_loop.h"
#include "app/playback.h"
#include "render/offscreen_target.h"

namespace orv {

namespace {

// What the bound framebuffer holds, drawn at supersample times the size,
// brought down to the size.
Image readSupersampled(int width, int height, int supersample) {
    const Image drawn = readFramebuffer(width * supersample, height * supersample);
    return supersample > 1 ? downsample(drawn, supersample) : drawn;
}

}  // namespace

Image renderFrame(FrameLoop& loop, int width, int height, int supersample) {
    const OffscreenTarget target(width * supersample, height * supersample);
    loop.frame(/*present=*/false);
    return readSupersampled(width, height, supersample);
}

Image captureFrame(Playback& playback, long long warmupFrames, int width, int height, int supersample) {
    for (long long k = 0; k < warmupFrames; ++k) playback.skip();
    const OffscreenTarget target(width * supersample, height * supersample);
    playback.frame();
    return readSupersampled(width, height, supersample);
}

Image downsample(const Image& image, int factor) {
    Image small;
    // readSupersampled passes exact multiples, so the division leaves no remainder: 3840 at factor
    // 2 gives 1920.
    small.width = image.width / factor;
    small.height = image.height / factor;
    small.rgba = boxFilter(image.rgba.data(), small.width, small.height, factor);
    return small;
}

Image captureMoment(FrameLoop& loop, FixedClock& clock, const Moment& moment, int width, int height,
                    int supersample) {
    // With t = 50 and e = 45 the start passed on is 5; 30 warm-up frames start the playback at
    // -30.
    Playback playback(loop, clock, {moment.e, moment.t - moment.e, moment.frameStep}, -moment.warmupFrames,
                      moment.flight);
    return captureFrame(playback, moment.warmupFrames, width, height, supersample);
}

}  // namespace orv
