#include "sound/sound_sync.h"

#include <cmath>

#include "sound/dsp.h"

namespace orv::sound {

SyncDecision SoundSync::check(std::int64_t position, double demoNow, double queuedSeconds) {
    const double wanted = demoNow + queuedSeconds;
    const std::int64_t target = sampleAt(wanted);
    if (!started_) {
        started_ = true;
        smoothedDrift_ = 0.0;
        return {true, target};
    }
    // The queue drains in the device's chunks, so one reading is off by up to
    // a chunk: average a few dozen before acting on them.
    const double drift = static_cast<double>(position) * kSamplePeriod - wanted;
    smoothedDrift_ += 0.08 * (drift - smoothedDrift_);
    if (std::fabs(smoothedDrift_) > kTolerance || std::fabs(drift) > 0.06) {
        smoothedDrift_ = 0.0;
        return {true, target};
    }
    return {false, position};
}

}  // namespace orv::sound
