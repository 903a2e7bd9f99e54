#pragma once
// Keeping the soundtrack in step with the demo's clock. The sample made now is
// heard after everything queued before it; it belongs to the demo's time at
// that moment. When the two drift apart (a stall starved the audio thread, the
// device's clock runs apart from the demo's), the soundtrack moves to where
// the demo is.
#include <cstdint>

namespace orv::sound {

struct SyncDecision {
    bool resync = false;
    std::int64_t target = 0;  // the sample the next block should start at
};

class SoundSync {
public:
    // Drift beyond this, averaged, brings the soundtrack back in step.
    static constexpr double kTolerance = 0.02;

    // position: the sample the next block starts at; demoNow: the demo's e at
    // this moment; queuedSeconds: what is queued before that block reaches
    // the speaker.
    SyncDecision check(std::int64_t position, double demoNow, double queuedSeconds);

private:
    bool started_ = false;
    double smoothedDrift_ = 0.0;
};

}  // namespace orv::sound
