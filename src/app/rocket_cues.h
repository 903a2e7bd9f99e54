#pragma once
// The rockets the fireworks launched, as the soundtrack hears them from the
// camera, and the frames' cues replayed without GL for the offline render.
#include <array>

#include "camera/camera.h"
#include "camera/demo_sequence.h"
#include "effects/firework_launch.h"
#include "effects/particle_movement.h"
#include "render/matrix.h"
#include "sound/sound_cues.h"

namespace orv {

// Where a launch point stands for the listener at the camera: left or right of
// the view and how far.
sound::RocketLaunch rocketHeard(Vec3 launchPoint, const Camera& camera, int system, float rocketLifetime, double e);

// The demo's frames at a fixed step from e = 0 (t = e, as a playback runs
// them): the scripted flight moves the camera and the four fireworks systems
// launch in their window, on the CPU alone. Each frame gives its cues as the
// frame loop does: the frame's time, then each system's rockets in order.
class CuePlayback {
public:
    explicit CuePlayback(double frameStep);
    CuePlayback(const CuePlayback&) = delete;
    CuePlayback& operator=(const CuePlayback&) = delete;

    void frame(sound::SoundCues& cues);
    // e of the frame that frame() runs next.
    double nextE() const { return static_cast<double>(next_) * step_; }

private:
    double step_;
    long long next_ = 0;
    Camera camera_;
    SimulatedFlight flight_;
    std::array<LaunchState, 4> launches_;
    std::array<ParticleLinear, 4> movers_;
};

}  // namespace orv
