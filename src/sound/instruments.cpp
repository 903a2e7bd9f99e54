/*
 * Sets up and renders the music's voices a block at a time, adding their samples into a shared
 * bus. A voice's start turns a Note into per-sample steps, levels and decay factors; each render
 * call then advances that state by one block and returns whether the voice still sounds. The start
 * delay applies only to the first rendered block and is then zeroed. Bells die by their own
 * falling level, while pads and basses follow a HeldEnvelope.
 */
#include "sound/instruments.h"

#include <algorithm>

namespace orv::sound {

namespace {

constexpr float kSilent = 1e-4f;  // -80 dB: a voice below it is done
// The modulation index is tabled in radians but phases run in turns: Glass's 1.3 becomes about
// 0.207.
constexpr float kRadiansToTurns = 1.0f / 6.2831853f;

struct BellSound {
    float ratio, index, indexSeconds, ringSeconds, attackSeconds, level, send;
};

BellSound bellSound(Instrument instrument) {
    switch (instrument) {
    case Instrument::Glass: return {3.5f, 1.3f, 0.9f, 3.2f, 0.004f, 0.24f, 0.85f};
    case Instrument::Gong: return {1.41f, 3.2f, 3.0f, 7.0f, 0.03f, 0.30f, 0.7f};
    default: return {3.0f, 2.4f, 0.35f, 1.6f, 0.002f, 0.26f, 0.45f};
    }
}

// At least one sample, so the attack steps computed as 1 / samples stay finite even for a zero
// time.
int samplesOf(float seconds) { return std::max(1, static_cast<int>(seconds * kSampleRate)); }

}  // namespace

void BellVoice::start(const Note& note, int delay) {
    const BellSound sound = bellSound(note.instrument);
    carrier_ = modulator_ = 0.0f;
    step_ = noteHz(note.pitch) / kSampleRate;
    ratio_ = sound.ratio;
    index_ = sound.index * kRadiansToTurns;
    indexDecay_ = decayFactor(sound.indexSeconds);
    level_ = sound.level * note.velocity;
    decay_ = decayFactor(sound.ringSeconds);
    attack_ = 0.0f;
    attackStep_ = 1.0f / static_cast<float>(samplesOf(sound.attackSeconds));
    pan_ = panGains(note.pan);
    send_ = sound.send;
    delay_ = delay;
}

bool BellVoice::render(VoiceBus& bus) {
    // Once the strike's brightness has died away the tone is a plain sine:
    // the modulator is no longer computed.
    const bool struck = index_ > 1e-5f;
    for (int i = delay_; i < kBlock; ++i) {
        const float tone = struck ? sinTurns(carrier_ + index_ * sinTurns(modulator_)) : sinTurns(carrier_);
        carrier_ += step_;
        modulator_ += step_ * ratio_;
        // Whole turns are dropped so the phases keep their precision.
        if (carrier_ >= 1.0f) carrier_ -= 1.0f;
        // The modulator runs ratio times faster than the carrier, so floor drops however many
        // whole turns one step added.
        if (modulator_ >= 1.0f) modulator_ -= std::floor(modulator_);
        attack_ = std::min(1.0f, attack_ + attackStep_);
        const float out = tone * level_ * attack_;
        level_ *= decay_;
        index_ *= indexDecay_;
        const auto at = static_cast<std::size_t>(i);
        bus.left[at] += out * pan_.left;
        bus.right[at] += out * pan_.right;
        bus.send[at] += out * send_;
    }
    delay_ = 0;
    return level_ > kSilent;
}

// The rise happens only while the note is held. A note held for half its attack time therefore
// peaks near 0.5 and releases from there.
void HeldEnvelope::start(float attackSeconds, float heldSeconds, float releaseSeconds) {
    value_ = 0.0f;
    attackStep_ = 1.0f / static_cast<float>(samplesOf(attackSeconds));
    release_ = decayFactor(releaseSeconds);
    held_ = samplesOf(heldSeconds);
}

// The held count is tested too because the value starts at zero: by level alone, a new note would
// count as finished before it had risen.
bool HeldEnvelope::sounding() const { return held_ > 0 || value_ > kSilent; }

void PadVoice::start(const Note& note, int delay) {
    const float hz = noteHz(note.pitch);
    a_.phase = 0.0f;
    b_.phase = 0.37f;  // not in phase, or the two saws would start as one
    // The saws sit 0.35% below and above the note, so a 200 Hz note beats at about 1.4 Hz.
    stepA_ = hz * 0.9965f / kSampleRate;
    stepB_ = hz * 1.0035f / kSampleRate;
    level_ = 0.075f * note.velocity;
    envelope_.start(1.4f, note.duration, 2.2f);
    delay_ = delay;
}

bool PadVoice::render(VoiceBus& bus) {
    for (int i = delay_; i < kBlock; ++i) {
        const float gain = level_ * envelope_.next();
        const float a = a_.next(stepA_);
        const float b = b_.next(stepB_);
        const auto at = static_cast<std::size_t>(i);
        // Each side takes its own saw in full and 0.35 of the other, which keeps the pad wide
        // without emptying either side.
        bus.left[at] += gain * (a + 0.35f * b);
        bus.right[at] += gain * (b + 0.35f * a);
    }
    delay_ = 0;
    return envelope_.sounding();
}

void BassVoice::start(const Note& note, int delay) {
    phase_ = 0.0f;
    step_ = noteHz(note.pitch) / kSampleRate;
    level_ = 0.26f * note.velocity;
    envelope_.start(0.04f, note.duration, 0.6f);
    delay_ = delay;
}

bool BassVoice::render(VoiceBus& bus) {
    for (int i = delay_; i < kBlock; ++i) {
        const float envelope = envelope_.next();
        // A touch of the second and third harmonics, so the bass is heard on small speakers too.
        const float tone = sinTurns(phase_) + 0.3f * sinTurns(2.0f * phase_) + 0.1f * sinTurns(3.0f * phase_);
        phase_ += step_;
        // Dropping a whole turn here moves the second and third harmonics by two and three whole
        // turns, so none of them clicks.
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        const float out = tone * level_ * envelope;
        const auto at = static_cast<std::size_t>(i);
        bus.left[at] += out;
        bus.right[at] += out;
        bus.send[at] += 0.1f * out;
    }
    delay_ = 0;
    return envelope_.sounding();
}

}  // namespace orv::sound
