#pragma once
// The soundtrack's building blocks: oscillators, noise, filters and envelopes.
// Everything here is plain arithmetic (+, -, *, /, floor): no C library sine or
// exponential, whose last bits differ between platforms, so the same score
// renders to the same samples on Linux and on Windows.
#include <cmath>
#include <cstdint>

namespace orv::sound {

inline constexpr int kSampleRate = 48000;
inline constexpr double kSamplePeriod = 1.0 / kSampleRate;

// The sample at which time `seconds` falls, rounded to the nearest: the one
// rule by which the score, the cues, the clock and the offline render place
// their moments.
inline std::int64_t sampleAt(double seconds) {
    return static_cast<std::int64_t>(std::floor(seconds * kSampleRate + 0.5));
}

// sin(2π·turns) for any turns, to about 4e-6 (-108 dB): folded into a quarter
// turn around 0, where the odd Taylor series to x^9 holds.
inline float sinTurns(float turns) {
    float r = turns - std::floor(turns + 0.5f);  // [-0.5, 0.5)
    r = r > 0.25f ? 0.5f - r : (r < -0.25f ? -0.5f - r : r);
    const float x = 6.2831853f * r;
    const float x2 = x * x;
    return x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f)))));
}
// e^x for x in [-87, 88], to a few units of the last place of a float.
double expApprox(double x);
// 2^(semitones / 12) · 440 Hz: the MIDI note's frequency (69 is A4).
float noteHz(float midiNote);
// Decibels to an amplitude factor.
float dbGain(float decibels);

// The per-sample factor of an exponential decay that loses 60 dB in `seconds`.
float decayFactor(float seconds);

// White noise in [-1, 1) from a 32-bit xorshift: the same sequence everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<std::int32_t>(state_)) * (1.0f / 2147483648.0f);
    }
    // Uniform in [0, 1).
    float unit() { return 0.5f * next() + 0.5f; }
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_;
};

// A sawtooth with its steps smoothed (polyBLEP), so high notes do not alias.
class SoftSaw {
public:
    float phase = 0.0f;  // turns, in [0, 1)
    float next(float increment) {
        float value = 2.0f * phase - 1.0f;
        value -= blep(phase, increment);
        phase += increment;
        if (phase >= 1.0f) phase -= 1.0f;
        return value;
    }

private:
    static float blep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }
};

// A state-variable filter (trapezoidal integration): stable at any cutoff
// below Nyquist, and its coefficients can change every block without clicks.
class StateVariableFilter {
public:
    void set(float cutoffHz, float q);
    struct Out {
        float low, band, high;
    };
    Out process(float x) {
        const float v3 = x - s2_;
        const float v1 = a1_ * s1_ + a2_ * v3;
        const float v2 = s2_ + a2_ * s1_ + a3_ * v3;
        s1_ = 2.0f * v1 - s1_;
        s2_ = 2.0f * v2 - s2_;
        return {v2, v1, x - k_ * v1 - v2};
    }
    void reset() { s1_ = s2_ = 0.0f; }

private:
    float a1_ = 1.0f, a2_ = 0.0f, a3_ = 0.0f, k_ = 1.0f;
    float s1_ = 0.0f, s2_ = 0.0f;
};

// One-pole low-pass, for smoothing and for darkening distant sounds.
class OnePole {
public:
    void setCutoff(float hz);
    float process(float x) {
        state_ += coefficient_ * (x - state_);
        return state_;
    }
    float value() const { return state_; }

private:
    float coefficient_ = 1.0f;
    float state_ = 0.0f;
};

// Equal-power pan: -1 is hard left, 1 hard right.
struct PanGains {
    float left, right;
};
PanGains panGains(float pan);

}  // namespace orv::sound
