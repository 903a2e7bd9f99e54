#pragma once
#include <cstdint>

namespace orv {

// Frames per second, counted once a second, and the running average printed at
// shutdown. The average is halved toward the last rate every frame, so it follows
// the last printed rate within a few frames.
struct FrameRateCounter {
    std::uint32_t frameCounter = 0;
    float secondAccumulator = 0.0f;
    std::int32_t lastFrameRate = 0;
    std::int32_t averageFrameRate = 0;

    // Counts one frame of length dt; true when a second is complete and
    // lastFrameRate holds a new value to print.
    bool addFrame(float dt);
};

}  // namespace orv
