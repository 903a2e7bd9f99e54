#pragma once
// The music as a function of the timeline: where its sections turn, the notes
// each section plays and how its layers are mixed from moment to moment. All
// times are e, the seconds since the frame loop started, which the soundtrack
// runs on; the leaf switch, which the timeline gives in scene time t, is moved
// onto e by the run's t − e.
#include <cstdint>
#include <string_view>
#include <vector>

namespace orv::sound {

enum class Section { Spring, Dusk, Night, Finale, Silence };
std::string_view sectionName(Section section);

struct ScoreTimes {
    double duskFrom = 0.0;       // the leaf switch: the sky starts to darken
    double nightFrom = 0.0;      // the end of the dusk ramp
    double finaleFrom = 0.0;     // the fireworks' window opens
    double end = 0.0;            // the flight ends: the last chord has faded
    double windFrom = 0.0;       // the falling leaves' window
    double windUntil = 0.0;

    // leafSwitch in scene time, sceneMinusE = t − e of the run (0 for a
    // playback, the start-up time in the live demo), flightEnd on e.
    static ScoreTimes forTimeline(float leafSwitch, double sceneMinusE, double flightEnd);
};

Section sectionAt(const ScoreTimes& times, double e);

enum class Instrument : std::uint8_t { Bell, Glass, Gong, Pad, Bass };

struct Note {
    double start = 0.0;     // e
    float duration = 0.0f;  // seconds held (pads, bass); bells ring out
    Instrument instrument = Instrument::Bell;
    float pitch = 60.0f;    // MIDI note number
    float velocity = 1.0f;  // 0..1
    float pan = 0.0f;       // -1 .. 1
};

// Every note of the minute, in order of start.
std::vector<Note> composeScore(const ScoreTimes& times);

// The layers' settings at a moment, moving smoothly between the sections.
struct Mix {
    float music = 1.0f;       // the whole music bus (fades in at the start, out at the end)
    float padCutoff = 2000.0f;
    float padLevel = 0.0f;
    float wind = 0.0f;
    float windCutoff = 800.0f;
    float reverbSend = 0.3f;
};
Mix mixAt(const ScoreTimes& times, double e);

}  // namespace orv::sound
