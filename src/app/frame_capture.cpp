#include "app/frame_capture.h"

#include "app/frame_loop.h"
#include "app/timeline.h"
#include "effects/falling_leaves.h"
#include "render/offscreen_target.h"

namespace orv {

Image renderFrame(FrameLoop& loop, int width, int height) {
    const OffscreenTarget target(width, height);
    loop.frame(/*present=*/false);
    Image image = readFramebuffer(width, height);
    // The window shows the colour channels only. The alpha channel holds what
    // the blended draws left there (a leaf's edge texel of coverage a leaves
    // a² + (1 − a) over an opaque pixel), which no display shows; written into
    // the PNG it would make the leaves' edges see-through, pale over a viewer's
    // white background. The capture is the opaque frame the window shows.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

Image captureMoment(FrameLoop& loop, FixedClock& clock, const Moment& moment, int width, int height) {
    constexpr double kDemoFrameStep = 1.0 / 60.0;
    const double step = moment.frameStep;
    loop.setStartTime(static_cast<float>(moment.t - moment.e));

    // The demo's frames (at 60 a second) from the start of the leaves' window
    // to the first frame the loop runs here.
    const double firstFrameE = moment.e - moment.warmupFrames * step;
    int leafFrames = 0;
    for (;;) {
        const double e = kFallingLeavesFrom + leafFrames * kDemoFrameStep;
        if (e > firstFrameE - 0.5 * kDemoFrameStep || !fallingLeavesRunAt(static_cast<float>(e))) break;
        ++leafFrames;
    }
    advanceFallingLeaves(static_cast<float>(kDemoFrameStep), leafFrames);

    loop.setPreviousTime(static_cast<float>(moment.t - (moment.warmupFrames + 1) * step));
    for (int k = moment.warmupFrames; k >= 1; --k) {
        clock.set(moment.t - k * step);
        loop.frame(/*present=*/false);
    }
    clock.set(moment.t);
    return renderFrame(loop, width, height);
}

}  // namespace orv
