/*
 * Runs the mono send through two separate sets of delay lines, one per channel, and adds the
 * results to left and right. The constructor sizes the lines, and a line's length is its delay in
 * samples. The lines carry the tail from call to call, so process must run once for every sample,
 * silent ones included.
 */
#include "sound/reverb.h"

namespace orv::sound {

namespace {

constexpr std::array<std::size_t, 4> kCombSamples{1693, 1759, 1623, 1549};
constexpr std::array<std::size_t, 2> kAllPassSamples{607, 479};
constexpr std::size_t kRightSpread = 27;
constexpr float kFeedback = 0.86f;  // the room's size: about 2.5 s of tail
constexpr float kDamping = 0.35f;   // how fast the tail loses its highs
constexpr float kAllPassGain = 0.5f;

}  // namespace

Reverb::Reverb() {
    for (std::size_t i = 0; i < 4; ++i) {
        leftCombs_[i].line.assign(kCombSamples[i], 0.0f);
        rightCombs_[i].line.assign(kCombSamples[i] + kRightSpread, 0.0f);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        leftAllPasses_[i].line.assign(kAllPassSamples[i], 0.0f);
        rightAllPasses_[i].line.assign(kAllPassSamples[i] + kRightSpread, 0.0f);
    }
}

float Reverb::channel(float input, std::array<Comb, 4>& combs, std::array<AllPass, 2>& allPasses) {
    float sum = 0.0f;
    for (Comb& comb : combs) {
        const float out = comb.line[comb.at];
        // A low-pass inside the loop: 0.65 of the new output plus 0.35 of the previous state, so
        // highs fade faster on each pass.
        comb.damped = out + kDamping * (comb.damped - out);
        comb.line[comb.at] = input + kFeedback * comb.damped;
        if (++comb.at == comb.line.size()) comb.at = 0;
        sum += out;
    }
    for (AllPass& pass : allPasses) {
        const float delayed = pass.line[pass.at];
        pass.line[pass.at] = sum + kAllPassGain * delayed;
        // Uses the value just stored, so the order matters: the output is 0.75 * delayed - 0.5 *
        // input.
        sum = delayed - kAllPassGain * pass.line[pass.at];
        if (++pass.at == pass.line.size()) pass.at = 0;
    }
    return sum;
}

void Reverb::process(float send, float& left, float& right) {
    left += channel(send, leftCombs_, leftAllPasses_);
    right += channel(send, rightCombs_, rightAllPasses_);
}

}  // namespace orv::sound
