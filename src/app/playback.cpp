#include "app/playback.h"

#include <algorithm>
#include <cmath>

#include "app/frame_loop.h"
#include "app/timeline.h"
#include "camera/demo_sequence.h"
#include "effects/falling_leaves.h"

namespace orv {

long long PlaybackGrid::firstFireworksFrame() const {
    auto frame = static_cast<long long>(std::ceil((kFireworksFrom - origin) / step)) - 1;
    while (!fireworksRunAt(static_cast<float>(e(frame))) && e(frame) < kFireworksFrom + step) ++frame;
    return frame;
}

long long PlaybackGrid::fireworksHistory(long long frame) const { return std::max(0LL, frame - firstFireworksFrame()); }

Playback::Playback(FrameLoop& loop, FixedClock& clock, const PlaybackGrid& grid, long long first, PlaybackFlight flight)
    : loop_(loop), clock_(clock), grid_(grid), flight_(flight), next_(first) {
    loop_.setStartTime(static_cast<float>(grid_.offset));
    loop_.setPreviousTime(static_cast<float>(grid_.t(first - 1)));
    // The loop's own step between two frames: the difference of their times as floats.
    const auto stepBefore = [&](long long frame) {
        return static_cast<float>(grid_.t(frame)) - static_cast<float>(grid_.t(frame - 1));
    };

    // Only the earlier frames inside the leaves' window step the leaves, so
    // only those are visited.
    const double e0 = grid_.e(first);
    const long long fromBack = std::max(1LL, static_cast<long long>(std::floor((e0 - kFallingLeavesUntil) / grid_.step)) - 1);
    const long long toBack = static_cast<long long>(std::floor((e0 - kFallingLeavesFrom) / grid_.step)) + 1;
    int leafFrames = 0;
    for (long long back = fromBack; back <= toBack; ++back) {
        if (fallingLeavesRunAt(static_cast<float>(grid_.e(first - back)))) ++leafFrames;
    }
    advanceFallingLeaves(static_cast<float>(grid_.step), leafFrames);

    if (flight_.flight != nullptr) {
        const auto flightFrames = static_cast<long long>(std::floor((e0 - flight_.startE) / grid_.step + 0.5));
        for (long long frame = first - flightFrames; frame < first; ++frame) {
            if (flightAt(grid_.e(frame))) flight_.flight->flight.step(stepBefore(frame));
            if (flightStarted_ && !flight_.flight->flight.active) break;  // over: the camera is back at its start
        }
    }
}

bool Playback::flightAt(double e) {
    SimulatedFlight& simulated = *flight_.flight;
    if (!flightStarted_) {
        if (e < flight_.startE - 0.5 * grid_.step) return false;
        simulated.setSeconds(0.0);
        simulated.flight.start();
        flightStarted_ = true;
    }
    simulated.setSeconds(e - flight_.startE);
    return true;
}

void Playback::frame() { run(/*draw=*/true); }

void Playback::skip() { run(/*draw=*/false); }

void Playback::run(bool draw) {
    // The loop steps the flight itself, as in the demo, but only for this frame:
    // between frames the loop is the caller's.
    if (flight_.flight != nullptr && flightAt(grid_.e(next_))) loop_.setDemo(&flight_.flight->flight);
    clock_.set(grid_.t(next_));
    if (draw) {
        loop_.frame(/*present=*/false);
    } else {
        loop_.advance();
    }
    loop_.setDemo(nullptr);
    ++next_;
}

}  // namespace orv
