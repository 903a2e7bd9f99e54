/*
 * Composes the whole piece in advance as a list of timed notes, and answers what section and mix
 * belong to a given moment. ScoreTimes::forTimeline derives the section boundaries that
 * composeScore, sectionAt and mixAt all read, so notes and mix change together. composeScore walks
 * the sections in order, letting a Composer collect pads, basses and bells, and sorts the result
 * by start time.
 */
#include "sound/score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "config/season_timeline.h"
#include "sound/dsp.h"

namespace orv::sound {

namespace {

// 100 beats a minute, four to the bar.
constexpr double kBeat = 0.6;
constexpr double kBar = 4.0 * kBeat;

// A chord: the pad's voicing, the bells' notes above it and the bass's root.
struct Chord {
    // Pitches count semitones, with D at 38, 50, 62 and so on. The bells are picked by pattern
    // index, so their order here is the melody's order: the dusk chords list theirs from high to
    // low.
    std::array<float, 5> pad;
    std::array<float, 5> bells;
    float bass;
};

// Spring, in D major: Dmaj9, Bm11, Gmaj9, A6sus, one bar each.
constexpr std::array<Chord, 4> kSpring{{
    {{50, 57, 64, 66, 69}, {74, 78, 81, 85, 88}, 38},
    {{47, 54, 62, 64, 69}, {74, 78, 81, 83, 86}, 35},
    {{43, 55, 62, 66, 69}, {71, 74, 78, 81, 83}, 43},
    {{45, 52, 61, 64, 66}, {73, 76, 78, 81, 85}, 45},
}};
// The turn: Gmaj7 falling to Em9 while the sky darkens.
constexpr std::array<Chord, 2> kDusk{{
    {{43, 50, 59, 62, 66}, {83, 81, 78, 74, 71}, 43},
    {{40, 47, 55, 59, 66}, {78, 76, 71, 67, 66}, 40},
}};
// Night, in B minor: Bm9, Gmaj7, Em9, F#sus4, two bars each.
constexpr std::array<Chord, 4> kNight{{
    {{47, 54, 57, 61, 62}, {73, 74, 78, 81, 85}, 35},
    {{43, 50, 54, 59, 62}, {71, 74, 78, 79, 83}, 31},
    {{40, 47, 54, 55, 59}, {71, 74, 76, 78, 79}, 40},
    {{42, 49, 54, 59, 61}, {71, 73, 76, 78, 83}, 42},
}};
// The finale turns back to D major: Dadd9, Gmaj9, Bm7, A/C#, then D to the end.
constexpr std::array<Chord, 4> kFinale{{
    {{50, 57, 62, 64, 66}, {74, 76, 78, 81, 86}, 38},
    {{43, 55, 59, 62, 69}, {74, 78, 79, 81, 83}, 43},
    {{47, 54, 57, 62, 66}, {74, 78, 81, 83, 86}, 35},
    {{49, 57, 59, 64, 69}, {73, 76, 81, 83, 88}, 37},
}};
constexpr Chord kHome{{38, 50, 57, 64, 66}, {74, 78, 81, 86, 90}, 38};

// An empty or reversed range becomes a step at `to`, which avoids a division by zero.
double ramp(double e, double from, double to) {
    if (to <= from) return e >= to ? 1.0 : 0.0;
    return std::clamp((e - from) / (to - from), 0.0, 1.0);
}

float mixOf(float a, float b, double amount) { return a + (b - a) * static_cast<float>(amount); }

class Composer {
public:
    std::vector<Note> notes;

    void chord(const Chord& c, double at, double seconds, float padVelocity, float bassVelocity, float bassSeconds) {
        for (std::size_t i = 0; i < c.pad.size(); ++i) {
            // The five pad notes spread from low on the left to high on the right: -0.44, -0.22,
            // 0, 0.22, 0.44.
            const float pan = (static_cast<float>(i) - 2.0f) * 0.22f;
            add({at, static_cast<float>(seconds), Instrument::Pad, c.pad[i], padVelocity, pan});
        }
        if (bassVelocity > 0.0f) add({at, bassSeconds, Instrument::Bass, c.bass, bassVelocity, 0.0f});
    }

    // Bells on a pattern of the chord's notes, one every `step` seconds.
    void bells(const Chord& c, double from, double until, double step, std::span<const int> pattern,
               Instrument instrument, float velocity, float chance) {
        int k = 0;
        // The small slack stops accumulated rounding from adding one more bell right on `until`,
        // where the next chord begins.
        for (double at = from; at < until - 1e-9; at += step, ++k) {
            // Both draws come before the skip, so each step uses up the same amount of randomness
            // whether or not its bell sounds.
            const float roll = random_.unit();
            const float pan = 0.7f * random_.next();
            if (roll >= chance) continue;
            // k counts skipped steps too, so the pattern and the accents keep their place in the
            // beat.
            const int index = pattern[static_cast<std::size_t>(k) % pattern.size()];
            const float accent = (k % 2 == 0) ? 1.0f : 0.8f;
            add({at, 0.0f, instrument, c.bells[static_cast<std::size_t>(index)], velocity * accent, pan});
        }
    }

    void add(const Note& note) { notes.push_back(note); }

private:
    // The fixed seed makes the same times give the same score. All sections share this generator,
    // so changing the number of bell steps in one alters the rolls and pans of those after it.
    Noise random_{0x5eed1e5u};
};

// Plays `chords` one after another from `from`, each `seconds` long, cut at `until`.
template <std::size_t N>
void section(const std::array<Chord, N>& chords, double from, double until, double seconds,
             auto&& play) {
    std::size_t index = 0;
    for (double at = from; at < until - 1e-9; at += seconds, ++index) {
        // With 2.4 s chords and a section of 6 s, the chords start at 0, 2.4 and 4.8, and the last
        // is cut to 1.2 s.
        play(chords[index % N], at, std::min(seconds, until - at));
    }
}

// Every pattern entry indexes a chord's five bells, so it must stay within 0 to 4.
constexpr std::array<int, 8> kSpringPattern{0, 2, 1, 3, 2, 4, 3, 1};
constexpr std::array<int, 5> kFalling{0, 1, 2, 3, 4};
constexpr std::array<int, 6> kNightPattern{2, 4, 1, 3, 0, 2};
constexpr std::array<int, 4> kFinalePattern{0, 2, 1, 3};
constexpr std::array<int, 5> kRoll{0, 1, 2, 3, 4};

}  // namespace

std::string_view sectionName(Section section) {
    switch (section) {
    case Section::Spring: return "spring";
    case Section::Dusk: return "dusk";
    case Section::Night: return "night";
    case Section::Finale: return "finale";
    case Section::Silence: return "silence";
    }
    return "?";
}

ScoreTimes ScoreTimes::forTimeline(float leafSwitch, double sceneMinusE, double flightEnd) {
    ScoreTimes times;
    times.end = std::max(0.0, flightEnd);
    // A flight that ends before the fireworks would begin pulls the finale's start back to the
    // end, leaving the finale empty.
    times.finaleFrom = std::min(static_cast<double>(kFireworksFrom), times.end);
    // Moves the switch from scene time to the score's clock: a switch at 50 with an offset of 10
    // falls at 40.
    const double switchOnE = static_cast<double>(leafSwitch) - sceneMinusE;
    // A switch after the finale's start (or not a number) leaves spring until the finale.
    times.duskFrom = std::isfinite(switchOnE) ? std::clamp(switchOnE, 0.0, times.finaleFrom) : times.finaleFrom;
    // Dusk is cut short if the finale arrives first; night is then empty.
    times.nightFrom = std::min(times.duskFrom + kDuskSeconds, times.finaleFrom);
    times.windFrom = kFallingLeavesFrom;
    times.windUntil = kFallingLeavesUntil;
    return times;
}

// The latest section is tested first, so a section of zero length is never reported, and a moment
// exactly on a boundary belongs to the section that starts there.
Section sectionAt(const ScoreTimes& times, double e) {
    if (e < 0.0 || e >= times.end) return Section::Silence;
    if (e >= times.finaleFrom) return Section::Finale;
    if (e >= times.nightFrom) return Section::Night;
    if (e >= times.duskFrom) return Section::Dusk;
    return Section::Spring;
}

std::vector<Note> composeScore(const ScoreTimes& times) {
    Composer c;
    section(kSpring, 0.0, times.duskFrom, kBar, [&](const Chord& chord, double at, double seconds) {
        c.chord(chord, at, seconds, 0.55f, 0.45f, 1.2f);
        // Half-beat steps of 0.3 s give eight bells to a full bar, one pass through the pattern.
        c.bells(chord, at, at + seconds, kBeat / 2.0, kSpringPattern, Instrument::Bell, 0.55f, 1.0f);
    });

    // Without this test a dusk of no length would still strike its gong.
    if (times.nightFrom > times.duskFrom) {
        c.add({times.duskFrom, 0.0f, Instrument::Gong, 38.0f, 0.9f, 0.0f});
        // The two chords split the dusk evenly, however short it was cut.
        const double half = (times.nightFrom - times.duskFrom) / 2.0;
        section(kDusk, times.duskFrom, times.nightFrom, half, [&](const Chord& chord, double at, double seconds) {
            c.chord(chord, at, seconds, 0.65f, 0.6f, static_cast<float>(seconds));
            c.bells(chord, at, at + seconds, kBeat, kFalling, Instrument::Bell, 0.4f, 1.0f);
        });
    }

    section(kNight, times.nightFrom, times.finaleFrom, 2.0 * kBar,
            [&](const Chord& chord, double at, double seconds) {
                c.chord(chord, at, seconds, 0.7f, 0.7f, static_cast<float>(seconds));
                // A chance of 0.45 leaves out more than half of the steps on average, so the
                // night's bells are sparse and irregular.
                c.bells(chord, at, at + seconds, kBeat, kNightPattern, Instrument::Glass, 0.5f, 0.45f);
            });

    // The finale: four chords, then home to D until the end.
    const double home = std::max(times.finaleFrom, times.end - 5.0);
    // Home takes the last five seconds. A finale no longer than that skips its gong and four
    // chords and goes straight home; one of 25 s gives each chord 5 s.
    if (home > times.finaleFrom) {
        c.add({times.finaleFrom, 0.0f, Instrument::Gong, 26.0f, 0.7f, 0.0f});
        section(kFinale, times.finaleFrom, home, (home - times.finaleFrom) / 4.0,
                [&](const Chord& chord, double at, double seconds) {
                    c.chord(chord, at, seconds, 0.75f, 0.75f, static_cast<float>(seconds));
                    c.bells(chord, at, at + seconds, kBeat, kFinalePattern, Instrument::Bell, 0.4f, 1.0f);
                });
    }
    if (times.end > home) {
        c.chord(kHome, home, times.end - home, 0.8f, 0.8f, static_cast<float>(times.end - home));
        // A quick upward roll: five bells 0.15 s apart, ending after 0.75 s or at the end of the
        // score if that comes sooner.
        c.bells(kHome, home, std::min(times.end, home + 5.0 * kBeat / 4.0), kBeat / 4.0, kRoll, Instrument::Bell,
                0.5f, 1.0f);
    }

    // The stable sort keeps notes that start together in the order they were added, so the result
    // is fully determined.
    std::stable_sort(c.notes.begin(), c.notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
    // A member of a local is not moved implicitly on return; without std::move the whole list
    // would be copied.
    return std::move(c.notes);
}

// Computes the mix from the moment alone, with no state kept between calls, so it can be asked for
// any time in any order.
Mix mixAt(const ScoreTimes& times, double e) {
    Mix mix;
    const double dusk = ramp(e, times.duskFrom, times.nightFrom + 1e-9);
    const double finale = ramp(e, times.finaleFrom, times.finaleFrom + 4.0);
    // Spring's bright, thin voices sit higher, as loud to the ear as the night's pads.
    mix.music = static_cast<float>(ramp(e, 0.0, 1.0) * (1.0 - ramp(e, times.end - 3.0, times.end))) *
                mixOf(1.7f, 1.0f, dusk);
    // The inner mix goes from spring to night and the outer one then takes over for the finale.
    // Halfway through dusk the cutoff is 1675 Hz; four seconds into the finale it is 2000 Hz
    // whatever came before.
    mix.padCutoff = mixOf(mixOf(2600.0f, 750.0f, dusk), 2000.0f, finale);
    mix.padLevel = mixOf(mixOf(0.5f, 0.6f, dusk), 0.55f, finale);
    mix.reverbSend = mixOf(mixOf(0.22f, 0.42f, dusk), 0.3f, finale);
    // Fades in over the first three seconds of the wind's span and out over the last three;
    // multiplying the two keeps it zero outside the span.
    const double leaves = ramp(e, times.windFrom, times.windFrom + 3.0) * (1.0 - ramp(e, times.windUntil - 3.0, times.windUntil));
    mix.wind = static_cast<float>(leaves) * mixOf(0.55f, 1.0f, dusk);
    mix.windCutoff = mixOf(1500.0f, 520.0f, dusk);
    return mix;
}

}  // namespace orv::sound
