#pragma once
// The demo played in simulated time, frame after frame, as it plays when every
// frame takes exactly one step: the capture of a moment and the recording of a
// span both run their frames through it.
#include "platform/clock.h"

namespace orv {

class FrameLoop;
class SimulatedFlight;

// The frames' times: frame i is at e = origin + i·step (the time since the
// frame loop started) and at scene time t = e + offset. Every playback on the
// same grid computes the same times for the same frame, to the last bit: the
// effects hash their times, so a frame must not depend on how it was reached.
struct PlaybackGrid {
    double origin = 0.0;
    double offset = 0.0;
    double step = 1.0 / 60.0;

    double e(long long frame) const { return origin + static_cast<double>(frame) * step; }
    double t(long long frame) const { return e(frame) + offset; }
    // The first frame whose e lies in the fireworks' window.
    long long firstFireworksFrame() const;
    // The frames before `frame` that step the fireworks, which a playback run
    // from the first of them shows as the demo does; 0 before the window.
    long long fireworksHistory(long long frame) const;
};

// A scripted flight that the playback drives: it starts at the frame where e
// reaches startE and follows the frames' e from then on.
struct PlaybackFlight {
    SimulatedFlight* flight = nullptr;
    double startE = 0.0;
};

class Playback {
public:
    // Brings the scene to just before frame `first`: the loop's start time and
    // previous frame, the falling leaves stepped through the frames of their
    // window before it (they run on their own clock, from e = 7), and the flight
    // through the frames since it started. The fireworks cannot be stepped
    // without the loop: their frames are the caller's to run, with frame(). The
    // scene should have been built with the clock at t − e.
    Playback(FrameLoop& loop, FixedClock& clock, const PlaybackGrid& grid, long long first,
             PlaybackFlight flight = {});

    // Runs the current frame into the bound framebuffer, then moves on to the
    // next. The flight moves the camera during the frame only.
    void frame();

    // The current frame's work without its draws, then moves on to the next:
    // for the frames before the first one wanted, which are never seen.
    void skip();

    long long next() const { return next_; }
    const PlaybackGrid& grid() const { return grid_; }

private:
    void run(bool draw);

    // Starts the flight when e reaches its start and sets its clock to e;
    // false while it has not started.
    bool flightAt(double e);

    FrameLoop& loop_;
    FixedClock& clock_;
    PlaybackGrid grid_;
    PlaybackFlight flight_;
    bool flightStarted_ = false;
    long long next_;  // the frame frame() runs
};

}  // namespace orv
