/*
 * Holds the stereo signal back by a short delay line while working out the gain it will need. Each
 * sample's needed gain goes through a sliding minimum, then a box average, then a slow release,
 * and the result multiplies the delayed pair. Both channels share one gain, so the stereo image
 * does not shift.
 */
#include "sound/limiter.h"

#include <algorithm>
#include <cmath>

#include "sound/dsp.h"

namespace orv::sound {

namespace {
constexpr std::size_t W = Limiter::kLookahead;
constexpr float kReleaseSeconds = 0.12f;
}  // namespace

Limiter::Limiter(float ceiling)
    : ceiling_(ceiling), release_(1.0f - static_cast<float>(expApprox(-1.0 / (kReleaseSeconds * kSampleRate)))) {
    minima_.fill(1.0f);
    needed_.fill(1.0f);
}

void Limiter::process(float& left, float& right) {
    const std::size_t n = count_++;
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;

    // Running minimum of the needed gains over the last W samples.
    constexpr std::size_t kQueue = W + 1;
    // The expired position n - W shares slot n % W with the new one, so it must leave before that
    // slot is overwritten.
    if (queueSize_ > 0 && minQueue_[queueHead_] + W <= n) {
        queueHead_ = (queueHead_ + 1) % kQueue;
        --queueSize_;
    }
    while (queueSize_ > 0 && needed_[minQueue_[(queueHead_ + queueSize_ - 1) % kQueue] % W] >= need) --queueSize_;
    needed_[n % W] = need;
    minQueue_[(queueHead_ + queueSize_) % kQueue] = n;
    ++queueSize_;
    const float minimum = needed_[minQueue_[queueHead_] % W];

    minimaSum_ += static_cast<double>(minimum) - static_cast<double>(minima_[n % W]);
    minima_[n % W] = minimum;
    // A lone peak needing 0.5 pulls this to 0.75 after 48 of the 96 samples and to 0.5 just as it
    // comes out.
    const auto smoothed = static_cast<float>(minimaSum_ / static_cast<double>(W));
    // Falls at once with the average, but recovers only by a small share of the remaining distance
    // per sample.
    gain_ = std::min(smoothed, gain_ + (1.0f - gain_) * release_);

    // The sample W - 1 steps old leaves now, when the gain has come down for it.
    delayedLeft_[n % W] = left;
    delayedRight_[n % W] = right;
    const std::size_t oldest = (n + 1) % W;
    left = std::clamp(delayedLeft_[oldest] * gain_, -ceiling_, ceiling_);
    right = std::clamp(delayedRight_[oldest] * gain_, -ceiling_, ceiling_);
}

}  // namespace orv::sound
