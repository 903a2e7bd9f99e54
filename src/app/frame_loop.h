#pragma once
#include <functional>
#include <iostream>

#include "app/camera.h"
#include "app/clock.h"
#include "app/frame_rate.h"
#include "app/window_state.h"

namespace orv {

struct Config;

// The per-frame choreography: clock, frame rate, input, camera, timeline writes
// and the draws in their fixed order.
class FrameLoop {
public:
    FrameLoop(const Config& config, WindowState& window, Camera& camera, Clock& clock,
              std::ostream& out = std::cout);

    // While the scripted flight runs it moves the camera instead of the free-fly
    // step. The hooks are called on F1 (toggle) and each frame (step).
    struct DemoHooks {
        std::function<bool()> active;
        std::function<void(bool f1Held)> toggle;  // the F1 latch lives behind this
        std::function<void(float dt)> step;
    };
    void setDemo(DemoHooks hooks) { demo_ = std::move(hooks); }

    // Takes the start time from the clock; event windows count from it.
    void takeStartTime();
    void setStartTime(float startTime) { startTime_ = startTime; }
    float startTime() const { return startTime_; }

    // Runs frames until the window is flagged to close.
    void run();

    // One frame. With present false the frame is left in the back buffer (the
    // frame capture reads it from there) and no events are polled.
    void frame(bool present = true);

    const FrameRateCounter& frameRate() const { return frameRate_; }
    float previousTime() const { return previousTime_; }
    void setPreviousTime(float t) { previousTime_ = t; }

private:
    void moveCamera(float dt);
    void applyTimeline(float t);

    const Config& config_;
    WindowState& window_;
    Camera& camera_;
    Clock& clock_;
    std::ostream& out_;
    DemoHooks demo_;
    float startTime_ = 0.0f;
    float previousTime_ = 0.0f;
    FrameRateCounter frameRate_;
};

}  // namespace orv
