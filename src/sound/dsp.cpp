/*
 * Converts pitches, decibels, times, cutoffs and pan positions into factors for the per-sample
 * code, by expApprox where the law is exponential and by sinTurns where it is trigonometric.
 */
#include "sound/dsp.h"

#include <algorithm>

namespace orv::sound {

double expApprox(double x) {
    x = std::clamp(x, -87.0, 88.0);
    const double k = std::floor(x * 1.4426950408889634 + 0.5);
    // Subtracting ln 2 in two parts keeps r precise. For x = 1, k = 1 and r is about 0.3069; the
    // series gives 1.35914, doubled to 2.71828.
    const double r = x - k * 0.6931471803691238 - k * 1.9082149292705877e-10;  // |r| <= ln2 / 2
    double sum = 1.0;
    double term = 1.0;
    for (int n = 1; n <= 11; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));  // exact: a power of two
}

float noteHz(float midiNote) {
    return static_cast<float>(440.0 * expApprox((static_cast<double>(midiNote) - 69.0) * (0.6931471805599453 / 12.0)));
}

float dbGain(float decibels) { return static_cast<float>(expApprox(decibels * (2.302585092994046 / 20.0))); }

float decayFactor(float seconds) {
    // Zero or negative times count as one sample, a factor of 0.001.
    const double samples = std::max(1.0, static_cast<double>(seconds) * kSampleRate);
    return static_cast<float>(expApprox(-6.907755278982137 / samples));  // ln(10^-3)
}

void StateVariableFilter::set(float cutoffHz, float q) {
    // The upper clamp keeps turns at or below 0.225, short of the quarter turn where the divisor
    // below reaches 0.
    const float turns = std::clamp(cutoffHz, 10.0f, 0.45f * kSampleRate) / (2.0f * kSampleRate);
    const float g = sinTurns(turns) / sinTurns(turns + 0.25f);  // tan(π·fc / fs)
    k_ = 1.0f / std::max(q, 0.1f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void OnePole::setCutoff(float hz) {
    coefficient_ = 1.0f - static_cast<float>(expApprox(-6.283185307179586 * hz / kSampleRate));
}

PanGains panGains(float pan) {
    // The centre, pan 0, gives 0.125 turns and so about 0.707 on each side.
    const float turns = 0.125f * (std::clamp(pan, -1.0f, 1.0f) + 1.0f);  // 0 .. a quarter turn
    return {sinTurns(turns + 0.25f), sinTurns(turns)};
}

}  // namespace orv::sound
