#include "sound/fireworks_voices.h"

#include <algorithm>

namespace orv::sound {

Placement placementOf(const RocketLaunch& launch) {
    // Full level up to 18 units away, then falling with distance (never below
    // a quarter: every burst is heard); the air takes the highs of far ones.
    const float distance = std::max(launch.distance, 1.0f);
    Placement placement;
    placement.gain = std::clamp(18.0f / distance, 0.25f, 1.0f);
    placement.brightnessHz = 2500.0f + 6500.0f * placement.gain;
    placement.pan = panGains(0.85f * launch.pan);
    return placement;
}

void WhistleVoice::start(const RocketLaunch& launch, float pitchJitter, int delay) {
    const Placement placement = placementOf(launch);
    phase_ = vibrato_ = 0.0f;
    fromHz_ = 1100.0f + 500.0f * pitchJitter;
    toHz_ = fromHz_ * 1.9f;  // rising as it climbs
    age_ = 0;
    // It fades out just before the burst.
    length_ = std::max(1, static_cast<int>((launch.rocketLifetime - static_cast<float>(kWhistleDelay) - 0.15f) * kSampleRate));
    level_ = 0.02f * placement.gain;
    pan_ = placement.pan;
    delay_ = delay;
}

bool WhistleVoice::render(VoiceBus& bus) {
    const float invLength = 1.0f / static_cast<float>(length_);
    // The vibrato moves slowly enough to be set once a block.
    vibrato_ += 6.5f * kBlock / kSampleRate;
    if (vibrato_ >= 1.0f) vibrato_ -= 1.0f;
    const float wobble = (1.0f + 0.012f * sinTurns(vibrato_)) * (1.0f / kSampleRate);
    for (int i = delay_; i < kBlock && age_ < length_; ++i, ++age_) {
        const float u = static_cast<float>(age_) * invLength;
        phase_ += (fromHz_ + (toHz_ - fromHz_) * u) * wobble;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        // Swells in over a tenth of its climb and is gone by the end.
        const float envelope = std::min(1.0f, u * 10.0f) * (1.0f - u) * (1.0f - u);
        const float out = sinTurns(phase_) * level_ * envelope;
        const auto at = static_cast<std::size_t>(i);
        bus.left[at] += out * pan_.left;
        bus.right[at] += out * pan_.right;
        bus.send[at] += 0.5f * out;
    }
    delay_ = 0;
    return age_ < length_;
}

void ClickVoice::start(float level, float pan, float milliseconds, std::uint32_t seed, int delay) {
    noise_ = Noise(seed);
    level_ = level;
    decay_ = decayFactor(milliseconds * 0.001f);
    previous_ = 0.0f;
    pan_ = panGains(pan);
    delay_ = delay;
}

bool ClickVoice::render(VoiceBus& bus) {
    for (int i = delay_; i < kBlock; ++i) {
        const float n = noise_.next();
        const float out = (n - previous_) * level_;  // differenced: a bright snap, no low end
        previous_ = n;
        level_ *= decay_;
        const auto at = static_cast<std::size_t>(i);
        bus.left[at] += out * pan_.left;
        bus.right[at] += out * pan_.right;
        bus.send[at] += 0.3f * out;
    }
    delay_ = 0;
    return level_ > 1e-4f;
}

void BurstVoice::start(const RocketLaunch& launch, std::uint32_t seed, int delay) {
    placement_ = placementOf(launch);
    panAt_ = 0.85f * launch.pan;
    random_ = Noise(seed);
    noise_ = Noise(seed ^ 0xa5a5a5a5u);
    bright_ = OnePole{};
    bright_.setCutoff(placement_.brightnessHz);
    rumble_ = OnePole{};
    rumble_.setCutoff(220.0f);
    bodyPhase_ = 0.0f;
    bodyHz_ = 92.0f + 20.0f * random_.unit();
    bodyGlide_ = static_cast<float>(expApprox(-0.9 / (0.4 * kSampleRate)));  // down by e^-0.9 in 0.4 s
    crack_ = 0.45f * placement_.gain;
    crackDecay_ = decayFactor(0.05f);
    body_ = 0.36f * placement_.gain;
    bodyDecay_ = decayFactor(0.7f);
    rumbleLevel_ = 1.0f * placement_.gain;
    rumbleDecay_ = decayFactor(0.6f);
    age_ = 0;
    delay_ = delay;
}

void BurstVoice::boom(VoiceBus& bus) {
    if (age_ >= kBoomSamples) return;
    // The crack is gone (-60 dB) within 50 ms: after it only the body and the rumble are made.
    const bool cracking = age_ < kCrackSamples;
    for (int i = delay_; i < kBlock; ++i) {
        float out = 0.0f;
        if (cracking) {
            out += bright_.process(noise_.next()) * crack_;
            crack_ *= crackDecay_;
        }
        // The body's first half cycle starts at its peak: the thump lands on the burst.
        out += sinTurns(bodyPhase_ + 0.25f) * body_ + rumble_.process(noise_.next()) * rumbleLevel_;
        bodyPhase_ += bodyHz_ * (1.0f / kSampleRate);
        if (bodyPhase_ >= 1.0f) bodyPhase_ -= 1.0f;
        bodyHz_ = std::max(34.0f, bodyHz_ * bodyGlide_);
        body_ *= bodyDecay_;
        rumbleLevel_ *= rumbleDecay_;
        const auto at = static_cast<std::size_t>(i);
        bus.left[at] += out * placement_.pan.left;
        bus.right[at] += out * placement_.pan.right;
        bus.send[at] += 0.45f * out;
    }
}

}  // namespace orv::sound
