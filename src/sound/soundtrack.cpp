/*
 * Synthesises the soundtrack in blocks of kBlock samples and hands it out frame by frame. When
 * render runs out of waiting output, renderBlock starts the notes and rocket cues due in the next
 * block, lets the voice pools add themselves into the music, pad and effects buses, and mixes
 * these with wind through reverb, master gain and limiter. Two clocks run side by side: position_
 * counts the frames handed out, while the engine's synthesized counter runs ahead of it. seek
 * moves both by the same distance, and launch merely files cues for a later block.
 */
#include "sound/soundtrack.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sound/dsp.h"
#include "sound/fireworks_voices.h"
#include "sound/instruments.h"
#include "sound/limiter.h"
#include "sound/reverb.h"

namespace orv::sound {

namespace {

// The master: the level that puts the whole minute at the loudness it is
// mixed for, and the limiter's ceiling, which leaves room for the peaks
// between samples.
constexpr float kMasterGain = 0.9f;
constexpr float kCeiling = 0.78f;  // -2.2 dBFS
constexpr float kWindLevel = 0.16f;
constexpr double kLateCueLimit = 1.0;  // seconds

// Turns neighbouring sequence numbers into unrelated seeds, the same on each run. Its steps can be
// undone, so two different inputs never share a result, but 0 maps to 0.
std::uint32_t mix32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// A fixed set of voices; a note that finds every voice busy is not played.
template <typename Voice, std::size_t N>
struct Pool {
    // The voices stay in place, so a claimed pointer remains valid. A slot still holds its
    // previous voice's state until the caller starts it.
    std::array<Voice, N> voices{};
    std::array<bool, N> active{};

    Voice* claim() {
        for (std::size_t i = 0; i < N; ++i) {
            if (!active[i]) {
                active[i] = true;
                return &voices[i];
            }
        }
        return nullptr;
    }
    // The callback returns whether the voice still sounds; false frees the slot for the next
    // claim.
    template <typename Render>
    void render(Render&& render) {
        for (std::size_t i = 0; i < N; ++i) {
            if (active[i]) active[i] = render(voices[i]);
        }
    }
};

enum class CueKind : std::uint8_t { Whistle, Burst };

struct Cue {
    // Absolute score sample, on the same clock as synthesized rather than position_.
    std::int64_t sample = 0;
    std::uint32_t sequence = 0;  // the order the cues came in: ties start in it
    CueKind kind = CueKind::Whistle;
    RocketLaunch rocket;
};

}  // namespace

struct Soundtrack::Engine {
    Pool<BellVoice, 40> bells;
    Pool<PadVoice, 16> pads;
    Pool<BassVoice, 4> basses;
    Pool<WhistleVoice, 32> whistles;
    Pool<BurstVoice, 160> bursts;
    Pool<ClickVoice, 128> clicks;

    // The first cueCount entries are live, in no particular order, because removal moves the last
    // entry into the gap.
    std::array<Cue, 1024> cues{};
    std::size_t cueCount = 0;
    std::uint32_t launches = 0;

    // Pads have a bus of their own so that the cutoff can filter them without touching bells and
    // bass; effects stay apart from the music's fade.
    VoiceBus music, pad, effects;
    StateVariableFilter padLeft, padRight, windLeft, windRight;
    OnePole windSoftLeft, windSoftRight;  // the band's skirt would hiss: take the top off
    Noise windNoiseLeft{0x1234567u}, windNoiseRight{0x7654321u};
    float gustPhase = 0.0f, swirlPhase = 0.3f;
    Reverb reverb;
    Limiter limiter{kCeiling};

    // The limiter's output waiting to be handed out; the first samples it gives
    // are from before the score starts (its look-ahead) and are dropped.
    std::array<float, 2 * kBlock> out{};
    int outCount = 0, outRead = 0;
    int lookaheadToDrop = static_cast<int>(Limiter::kLookahead) - 1;
    std::int64_t synthesized = 0;  // the score sample of the next block: ahead of the output by the look-ahead

    // delay is the note's offset in samples within the block about to be rendered. Bell, Glass and
    // Gong all share the bell pool.
    void startNote(const Note& note, int delay) {
        switch (note.instrument) {
        case Instrument::Pad:
            if (PadVoice* v = pads.claim()) v->start(note, delay);
            break;
        case Instrument::Bass:
            if (BassVoice* v = basses.claim()) v->start(note, delay);
            break;
        default:
            if (BellVoice* v = bells.claim()) v->start(note, delay);
            break;
        }
    }

    void startCue(const Cue& cue, int delay) {
        // The seed depends on the launch number alone, so the same order of launches gives the
        // same sounds live and offline. Without the added 1, launch 0 would get seed 0.
        const std::uint32_t seed = mix32(cue.sequence * 2654435761u + 1u);
        if (cue.kind == CueKind::Whistle) {
            // The top 24 bits divided by 2^24 give a jitter in [0, 1), which a float holds
            // exactly.
            const float jitter = static_cast<float>(seed >> 8) * (1.0f / 16777216.0f);
            if (WhistleVoice* v = whistles.claim()) v->start(cue.rocket, jitter, delay);
        } else if (BurstVoice* v = bursts.claim()) {
            v->start(cue.rocket, seed, delay);
        }
    }
};

Soundtrack::Soundtrack(const ScoreTimes& times)
    : times_(times), notes_(composeScore(times)), engine_(std::make_unique<Engine>()) {}

// Defined here because unique_ptr can delete an Engine only where the type is complete.
Soundtrack::~Soundtrack() = default;

void Soundtrack::launch(const RocketLaunch& rocket) {
    Engine& engine = *engine_;
    // Launches are numbered even when their cues are then refused, so the numbering depends on the
    // calls alone. Numbers 0, 4, 8 and so on whistle.
    const std::uint32_t sequence = engine.launches++;
    // Only some rockets whistle: one in four of each system's, or the finale
    // would be a swarm.
    const bool whistles = sequence % 4 == 0;
    for (const CueKind kind : {CueKind::Whistle, CueKind::Burst}) {
        if (kind == CueKind::Whistle && !whistles) continue;
        const double at = kind == CueKind::Whistle ? whistleTime(rocket) : burstTime(rocket);
        // A time that is not finite has no sample to convert to. With the table full, further cues
        // are dropped silently.
        if (!std::isfinite(at) || engine.cueCount == engine.cues.size()) continue;
        engine.cues[engine.cueCount++] = {sampleAt(at), sequence, kind, rocket};
    }
}

void Soundtrack::startDue(std::int64_t blockStart) {
    Engine& engine = *engine_;
    const std::int64_t blockEnd = blockStart + kBlock;
    // Relies on notes_ being sorted by start, so one cursor is enough and the first note beyond
    // the block ends the search. With a block from 128 to 192, a note at sample 150 starts at
    // offset 22, and one at 192 waits for the next block.
    while (nextNote_ < notes_.size()) {
        const std::int64_t at = sampleAt(notes_[nextNote_].start);
        if (at >= blockEnd) break;
        if (at >= blockStart) engine.startNote(notes_[nextNote_], static_cast<int>(at - blockStart));
        ++nextNote_;
    }

    // Cues due in this block, in time order and, at the same sample, in the
    // order they came: the same voices then play them however the cues arrived.
    std::array<Cue, 64> due;
    std::size_t dueCount = 0;
    const auto lateLimit = static_cast<std::int64_t>(kLateCueLimit * kSampleRate);
    for (std::size_t i = 0; i < engine.cueCount;) {
        const Cue& cue = engine.cues[i];
        // Future cues stay in the table. So does a cue of this block once 64 have been taken; the
        // next block then finds it late.
        if (cue.sample >= blockEnd || (dueCount == due.size() && cue.sample >= blockStart)) {
            ++i;
            continue;
        }
        // The copy has to come before the removal, since cue refers to the slot that is about to
        // be overwritten.
        if (cue.sample >= blockStart - lateLimit && dueCount < due.size()) due[dueCount++] = cue;
        // The last entry fills the gap, so i stays where it is and that entry is examined next.
        engine.cues[i] = engine.cues[--engine.cueCount];
    }
    // Claiming takes the first free slot, so the order of starting decides which voice plays a
    // cue; the table's own order depends on earlier removals.
    std::sort(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(dueCount), [](const Cue& a, const Cue& b) {
        return a.sample != b.sample ? a.sample < b.sample : a.sequence < b.sequence;
    });
    for (std::size_t i = 0; i < dueCount; ++i) {
        // A late cue has a negative offset and starts at the block's first sample.
        const std::int64_t offset = std::max<std::int64_t>(0, due[i].sample - blockStart);
        engine.startCue(due[i], static_cast<int>(offset));
    }
}

void Soundtrack::renderBlock() {
    Engine& engine = *engine_;
    const std::int64_t blockStart = engine.synthesized;
    engine.synthesized += kBlock;
    startDue(blockStart);

    // The mix is read once, at the block's start, and holds for all its samples.
    const Mix mix = mixAt(times_, static_cast<double>(blockStart) * kSamplePeriod);
    engine.music.clear();
    engine.pad.clear();
    engine.effects.clear();
    engine.bells.render([&](BellVoice& v) { return v.render(engine.music); });
    engine.basses.render([&](BassVoice& v) { return v.render(engine.music); });
    engine.pads.render([&](PadVoice& v) { return v.render(engine.pad); });
    engine.whistles.render([&](WhistleVoice& v) { return v.render(engine.effects); });
    // Bursts set off clicks while they render, so they must run before the click pool: a new click
    // is then heard in this same block, at its own delay.
    engine.bursts.render([&](BurstVoice& v) {
        return v.render(engine.effects, [&](float level, float pan, float ms, std::uint32_t seed, int delay) {
            if (ClickVoice* click = engine.clicks.claim()) click->start(level, pan, ms, seed, delay);
        });
    });
    engine.clicks.render([&](ClickVoice& v) { return v.render(engine.effects); });

    engine.padLeft.set(mix.padCutoff, 0.8f);
    engine.padRight.set(mix.padCutoff, 0.8f);
    // The wind: two noises through a band that wanders, swelling in gusts.
    engine.gustPhase += 0.11f * kBlock / kSampleRate;
    engine.swirlPhase += 0.173f * kBlock / kSampleRate;
    // Phases count turns. Dropping the whole turns leaves the sine unchanged and keeps the float
    // from losing precision over a long run.
    engine.gustPhase -= std::floor(engine.gustPhase);
    engine.swirlPhase -= std::floor(engine.swirlPhase);
    // Two slow swells of unrelated periods, so the gusts never settle into a beat.
    const float gust = 0.55f + 0.25f * sinTurns(engine.gustPhase) + 0.2f * sinTurns(engine.swirlPhase);
    // The centre stays between 0.5 and 1.5 times the cutoff. The 0.1 turn of lead makes the first
    // swell raise the pitch shortly before the loudness.
    const float windHz = mix.windCutoff * (1.0f + 0.3f * sinTurns(engine.gustPhase + 0.1f) + 0.2f * sinTurns(engine.swirlPhase));
    engine.windLeft.set(windHz, 1.3f);
    // A higher band on the right, fed by its own noise, keeps the two sides from sounding alike.
    engine.windRight.set(windHz * 1.13f, 1.3f);
    engine.windSoftLeft.setCutoff(1.5f * windHz);
    engine.windSoftRight.setCutoff(1.6f * windHz);
    const float wind = kWindLevel * mix.wind * gust;
    const float musicSend = mix.music * mix.reverbSend;
    const float padLevel = mix.music * mix.padLevel;

    for (std::size_t i = 0; i < kBlock; ++i) {
        const float padL = engine.padLeft.process(engine.pad.left[i]).low * padLevel;
        const float padR = engine.padRight.process(engine.pad.right[i]).low * padLevel;
        const float windL = engine.windSoftLeft.process(engine.windLeft.process(engine.windNoiseLeft.next()).band) * wind;
        const float windR = engine.windSoftRight.process(engine.windRight.process(engine.windNoiseRight.next()).band) * wind;
        // Wind and rockets bypass mix.music, so they keep their level while the music fades.
        float left = mix.music * engine.music.left[i] + padL + windL + engine.effects.left[i];
        float right = mix.music * engine.music.right[i] + padR + windR + engine.effects.right[i];
        const float send = musicSend * (engine.music.send[i] + 0.5f * (padL + padR)) + engine.effects.send[i] * 0.6f +
                           0.3f * (windL + windR);
        engine.reverb.process(0.25f * send, left, right);
        left *= kMasterGain;
        right *= kMasterGain;
        engine.limiter.process(left, right);
        // Because of this drop a block can yield fewer than kBlock frames, or none. The count is
        // not restored, so it happens once in the engine's life.
        if (engine.lookaheadToDrop > 0) {
            --engine.lookaheadToDrop;
            continue;
        }
        engine.out[static_cast<std::size_t>(engine.outCount++)] = left;
        engine.out[static_cast<std::size_t>(engine.outCount++)] = right;
    }
}

void Soundtrack::render(float* interleaved, int frames) {
    Engine& engine = *engine_;
    for (int i = 0; i < frames; ++i) {
        // A loop rather than a test, since a block may be used up entirely by the look-ahead.
        while (engine.outRead == engine.outCount) {
            engine.outRead = engine.outCount = 0;
            renderBlock();
        }
        interleaved[2 * i] = engine.out[static_cast<std::size_t>(engine.outRead++)];
        interleaved[2 * i + 1] = engine.out[static_cast<std::size_t>(engine.outRead++)];
        ++position_;
    }
}

void Soundtrack::seek(std::int64_t sample) {
    if (sample == position_) return;
    Engine& engine = *engine_;
    // Keeps the lead of synthesis over output. With position_ at 1000 and synthesized at 1200,
    // seek(5000) continues synthesis at 5200. Frames already waiting in out are still handed out
    // first.
    const std::int64_t to = engine.synthesized + (sample - position_);
    if (to > engine.synthesized) {
        // The notes skipped over that would still be sounding start now.
        const double now = static_cast<double>(to) * kSamplePeriod;
        // The cursor passes the skipped notes whether or not they are started, so startDue does
        // not meet them again.
        while (nextNote_ < notes_.size() && sampleAt(notes_[nextNote_].start) < to) {
            const Note& note = notes_[nextNote_++];
            const bool held = note.instrument == Instrument::Pad || note.instrument == Instrument::Bass;
            // Pads and bass count as sounding until their duration ends, bells for half a second
            // after their start. At now = 12, a pad from 10 lasting 4 seconds starts, but a bell
            // from 11.4 does not.
            if (held ? note.start + note.duration > now : note.start > now - 0.5) engine.startNote(note, 0);
        }
    }
    // Cues are left alone: those now in the past fall under startDue's limit for late ones.
    engine.synthesized = to;
    position_ = sample;
}

std::int16_t toPcm16(float sample) {
    // The range is symmetric, -32767 to 32767. An input of -0.5 scales to -16383.5 and becomes
    // -16384, mirroring +0.5.
    const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(scaled < 0.0f ? -std::floor(-scaled + 0.5f) : std::floor(scaled + 0.5f));
}

}  // namespace orv::sound
