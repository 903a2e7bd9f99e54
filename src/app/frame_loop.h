#pragma once
#include <cstdint>
#include <iostream>

#include "camera/camera.h"
#include "app/clock.h"
#include "app/finished_look.h"
#include "app/frame_rate.h"
#include "app/timeline.h"
#include "app/window_state.h"
#include "camera/demo_sequence.h"
#include "render/pass_probe.h"
#include "sound/sound_cues.h"

namespace orv {

struct Config;

// The per-frame choreography: clock, frame rate, input, camera, timeline writes
// and the draws in their fixed order, with the finished look the configuration
// asks for.
class FrameLoop {
public:
    FrameLoop(const Config& config, WindowState& window, Camera& camera, Clock& clock,
              std::ostream& out = std::cout);

    // While the scripted flight is active it moves the camera instead of the
    // free-fly step; F1 toggles it.
    void setDemo(DemoSequence* demo) { demo_ = demo; }

    // Hands each frame's time, every rocket launched and the mute key (M) to
    // the soundtrack; null for none.
    void setSound(sound::SoundCues* cues) { sound_ = cues; }

    // Brackets each draw pass of the following frames; null for none.
    void setPassProbe(PassProbe* probe) { probe_ = probe; }

    // Takes the start time from the clock; event windows count from it.
    void takeStartTime();
    void setStartTime(float startTime) { startTime_ = startTime; }
    float startTime() const { return startTime_; }

    // Runs frames until the window is flagged to close.
    void run();

    // One frame. With present false the frame is left in the back buffer (the
    // frame capture reads it from there) and no events are polled.
    void frame(bool present = true);

    // One frame's work without its draws: the clock, camera, timeline, sound,
    // fireworks and falling leaves move on exactly as in frame(), and the next
    // drawn frame is the same as if this one had been drawn too. Replaying the
    // frames before a recorded moment needs no more, and the draws are most of
    // a frame's cost on a software renderer.
    void advance();

    const FrameRateCounter& frameRate() const { return frameRate_; }
    const FinishedLook& look() const { return look_; }
    float previousTime() const { return previousTime_; }
    void setPreviousTime(float t) { previousTime_ = t; }

private:
    enum class Output { Window, Buffer, None };
    void step(Output output);
    void moveCamera(float dt);
    TimelineValues applyTimeline(float t);

    const Config& config_;
    WindowState& window_;
    Camera& camera_;
    Clock& clock_;
    std::ostream& out_;
    DemoSequence* demo_ = nullptr;
    PassProbe* probe_ = nullptr;
    sound::SoundCues* sound_ = nullptr;
    DemoToggle demoToggle_;
    std::uint32_t mutePressesSeen_ = 0;
    float startTime_ = 0.0f;
    float previousTime_ = 0.0f;
    FrameRateCounter frameRate_;
    FinishedLook look_;  // holds GL objects: the loop goes while the context is current
};

}  // namespace orv
