#pragma once
// The finale's sounds: a rising whistle while a rocket climbs, and at its
// burst a crack, a falling boom and a scatter of crackles, all placed where
// the launch point stood.
#include <array>

#include "sound/dsp.h"
#include "sound/sound_cues.h"
#include "sound/voice_bus.h"

namespace orv::sound {

// Loudness and tone from the launch point's distance: near rockets are loud
// and bright, far ones quieter and duller.
struct Placement {
    PanGains pan{};
    float gain = 1.0f;
    float brightnessHz = 8000.0f;
};
Placement placementOf(const RocketLaunch& launch);

class WhistleVoice {
public:
    void start(const RocketLaunch& launch, float pitchJitter, int delay);
    bool render(VoiceBus& bus);

private:
    float phase_ = 0.0f, vibrato_ = 0.0f;
    float fromHz_ = 0.0f, toHz_ = 0.0f;
    int age_ = 0, length_ = 1;
    float level_ = 0.0f;
    PanGains pan_{};
    int delay_ = 0;
};

// A crackle: a few milliseconds of bright noise.
class ClickVoice {
public:
    void start(float level, float pan, float milliseconds, std::uint32_t seed, int delay);
    bool render(VoiceBus& bus);

private:
    Noise noise_;
    float level_ = 0.0f, decay_ = 1.0f, previous_ = 0.0f;
    PanGains pan_{};
    int delay_ = 0;
};

class BurstVoice {
public:
    void start(const RocketLaunch& launch, std::uint32_t seed, int delay);
    // The boom, sample by sample; the crackles it asks for this block go to
    // `spawn`, called with (level, pan, milliseconds, seed, delay).
    template <typename Spawn>
    bool render(VoiceBus& bus, Spawn&& spawn) {
        boom(bus);
        crackle(spawn);
        age_ += kBlock - startDelay();
        delay_ = 0;
        return age_ < kCrackleUntil;
    }

private:
    static constexpr int kBoomSamples = static_cast<int>(0.7 * kSampleRate);
    static constexpr int kCrackSamples = static_cast<int>(0.06 * kSampleRate);
    static constexpr int kCrackleFrom = static_cast<int>(0.18 * kSampleRate);
    static constexpr int kCrackleUntil = static_cast<int>(2.3 * kSampleRate);

    int startDelay() const { return delay_; }
    void boom(VoiceBus& bus);
    template <typename Spawn>
    void crackle(Spawn& spawn) {
        if (age_ < kCrackleFrom || age_ >= kCrackleUntil) {
            random_.next();  // the same draws whatever the block holds
            return;
        }
        // Dense at first, thinning to nothing.
        const float left = 1.0f - static_cast<float>(age_ - kCrackleFrom) / (kCrackleUntil - kCrackleFrom);
        const float expected = 15.0f * left * left * kBlock / kSampleRate;
        if (random_.unit() >= expected) return;
        const float level = placement_.gain * placement_.gain * (0.35f + 0.65f * random_.unit()) * 0.035f;
        const float pan = panAt_ + 0.35f * random_.next();
        const float milliseconds = 1.2f + 3.0f * random_.unit();
        const int delay = static_cast<int>(random_.unit() * kBlock);
        spawn(level, pan, milliseconds, random_.state(), delay);
    }

    Placement placement_;
    float panAt_ = 0.0f;
    Noise random_;
    Noise noise_;
    OnePole bright_, rumble_;
    float bodyPhase_ = 0.0f, bodyHz_ = 0.0f, bodyGlide_ = 1.0f;
    float crack_ = 0.0f, crackDecay_ = 1.0f;
    float body_ = 0.0f, bodyDecay_ = 1.0f;
    float rumbleLevel_ = 0.0f, rumbleDecay_ = 1.0f;
    int age_ = 0;
    int delay_ = 0;
};

}  // namespace orv::sound
