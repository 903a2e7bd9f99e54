#pragma once
// The demo's frames at 60 a second, recorded once as the soundtrack's cues:
// each frame's e and the rockets launched in it.
#include <vector>

#include "app/rocket_cues.h"
#include "sound/sound_cues.h"

namespace orv::sound::test {

struct RecordedFrame {
    double e = 0.0;
    std::vector<RocketLaunch> rockets;
};

inline std::vector<RecordedFrame> recordFrames(double until) {
    class Recorder final : public SoundCues {
    public:
        std::vector<RecordedFrame> frames;
        void frameAt(double, double e) override { frames.push_back({e, {}}); }
        void rocketLaunched(const RocketLaunch& launch) override { frames.back().rockets.push_back(launch); }
        void toggleMute() override {}
    } recorder;
    CuePlayback playback(1.0 / 60.0);
    while (playback.nextE() < until) playback.frame(recorder);
    return std::move(recorder.frames);
}

}  // namespace orv::sound::test
