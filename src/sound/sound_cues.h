#pragma once
// What the frame loop tells the soundtrack: the time of each frame, each
// rocket as it is launched, and the mute key. The live player and the offline
// render both take these cues, so the two play the same minute.

namespace orv::sound {

// A rocket as the soundtrack hears it: when it left, when it will burst and
// where its launch point stood relative to the camera at that moment.
struct RocketLaunch {
    double e = 0.0;               // the frame's e when the system launched it
    int system = 1;               // 1..4, the fireworks system
    float rocketLifetime = 3.0f;  // seconds from launch to burst ("RocketTTL")
    float pan = 0.0f;             // -1 left .. 1 right across the camera's view
    float distance = 20.0f;       // from the camera, scene units
};

// Its whistle starts a moment after the launch, which keeps the start ahead of
// the samples already queued for the device, so the live path starts it on
// the same sample as the offline render.
inline constexpr double kWhistleDelay = 0.15;
inline double whistleTime(const RocketLaunch& launch) { return launch.e + kWhistleDelay; }
// The burst opens when the rocket's lifetime has run out: the frame that shows
// it is the first whose e reaches this time.
inline double burstTime(const RocketLaunch& launch) { return launch.e + launch.rocketLifetime; }

class SoundCues {
public:
    // Once a frame, with the times the frame was drawn at.
    virtual void frameAt(double t, double e) = 0;
    virtual void rocketLaunched(const RocketLaunch& launch) = 0;
    virtual void toggleMute() = 0;

protected:
    ~SoundCues() = default;
};

}  // namespace orv::sound
