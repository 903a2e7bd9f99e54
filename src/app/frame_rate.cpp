/*
 * Counts frames until their summed lengths reach one second.
 */
#include "app/frame_rate.h"

namespace orv {

bool FrameRateCounter::addFrame(float dt) {
    secondAccumulator += dt;
    frameCounter += 1;
    bool secondComplete = false;
    if (secondAccumulator >= 1.0f) {
        lastFrameRate = static_cast<std::int32_t>(frameCounter);
        frameCounter = 0;
        secondAccumulator = 0.0f;
        secondComplete = true;
    }
    // Integer halving truncates: at a steady 60 the average climbs 30, 45, 52, 56, 58, 59 and
    // stays there.
    averageFrameRate = (averageFrameRate + lastFrameRate) / 2;
    return secondComplete;
}

}  // namespace orv
