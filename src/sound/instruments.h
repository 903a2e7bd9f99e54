#pragma once
// The music's voices: FM bells, soft detuned-saw pads and a round bass. Each
// plays one note from the sample it is started on and reports when it is done.
#include "sound/dsp.h"
#include "sound/score.h"
#include "sound/voice_bus.h"

namespace orv::sound {

// Bell, Glass and Gong: a sine carrier phase-modulated by a sine, the
// modulation dying faster than the tone, so the strike is bright and the ring pure.
class BellVoice {
public:
    void start(const Note& note, int delay);
    // Adds samples [0, kBlock) of this block; false once the ring has died.
    bool render(VoiceBus& bus);

private:
    float carrier_ = 0.0f, modulator_ = 0.0f;  // phases, turns
    float step_ = 0.0f, ratio_ = 1.0f;
    float index_ = 0.0f, indexDecay_ = 1.0f;
    float level_ = 0.0f, decay_ = 1.0f;
    float attack_ = 0.0f, attackStep_ = 1.0f;
    PanGains pan_{};
    float send_ = 0.0f;
    int delay_ = 0;
};

// The held notes' envelope: a linear rise while the note is held, then an
// exponential release.
class HeldEnvelope {
public:
    void start(float attackSeconds, float heldSeconds, float releaseSeconds);
    float next() {
        if (held_ > 0) {
            --held_;
            value_ = value_ + attackStep_ < 1.0f ? value_ + attackStep_ : 1.0f;
        } else {
            value_ *= release_;
        }
        return value_;
    }
    bool sounding() const;

private:
    float value_ = 0.0f, attackStep_ = 0.0f, release_ = 1.0f;
    int held_ = 0;  // samples before the release
};

// Two slightly detuned saws, one leaning left and one right; the bus filters
// the sum, so one filter serves every pad note.
class PadVoice {
public:
    void start(const Note& note, int delay);
    bool render(VoiceBus& bus);

private:
    SoftSaw a_, b_;
    float stepA_ = 0.0f, stepB_ = 0.0f;
    float level_ = 0.0f;
    HeldEnvelope envelope_;
    int delay_ = 0;
};

class BassVoice {
public:
    void start(const Note& note, int delay);
    bool render(VoiceBus& bus);

private:
    float phase_ = 0.0f, step_ = 0.0f;
    float level_ = 0.0f;
    HeldEnvelope envelope_;
    int delay_ = 0;
};

}  // namespace orv::sound
