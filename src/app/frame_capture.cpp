#include "app/frame_capture.h"

#include "app/frame_loop.h"
#include "app/playback.h"
#include "render/offscreen_target.h"

namespace orv {

Image renderFrame(FrameLoop& loop, int width, int height) {
    const OffscreenTarget target(width, height);
    loop.frame(/*present=*/false);
    return readFramebuffer(width, height);
}

Image captureFrame(Playback& playback, long long warmupFrames, int width, int height) {
    for (long long k = 0; k < warmupFrames; ++k) playback.skip();
    const OffscreenTarget target(width, height);
    playback.frame();
    return readFramebuffer(width, height);
}

Image captureMoment(FrameLoop& loop, FixedClock& clock, const Moment& moment, int width, int height) {
    Playback playback(loop, clock, {moment.e, moment.t - moment.e, moment.frameStep}, -moment.warmupFrames,
                      moment.flight);
    return captureFrame(playback, moment.warmupFrames, width, height);
}

}  // namespace orv
