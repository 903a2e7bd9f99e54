#include "app/frame_capture.h"

#include "app/frame_loop.h"
#include "app/timeline.h"
#include "effects/falling_leaves.h"
#include "render/offscreen_target.h"

namespace orv {

Image renderFrame(FrameLoop& loop, int width, int height) {
    const OffscreenTarget target(width, height);
    loop.frame(/*present=*/false);
    return readFramebuffer(width, height);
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
