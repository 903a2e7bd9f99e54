#pragma once
// The seasonal timeline: grey levels for the lights, materials and sky as pure
// functions of the scene time t (seconds since the library started) and the
// configured leaf-switch time L.

#include "config/season_timeline.h"

namespace orv {

struct Light;
struct Material;

struct TimelineValues {
    // The dusk ramps run over kDuskSeconds (4 s) from L.
    float sunDiffuse = 0.0f;       // 1 - (t - L)/4 in [0.1, 0.8]
    float flare = 0.0f;            // S: up over t = 55..56, down over 62..63
    float fireworksLight1 = 0.0f;  // 2 S, diffuse and specular
    float fireworksLight2 = 0.0f;  // 0.5 S, diffuse and specular
    float branchAmbient = 0.0f;    // 1 - (t - L)/4 in [0.05, 0.2]
    float leafAmbient = 0.0f;      // 1 - (t - L)/4 in [0.1, 0.8], tree and falling leaves
    float skyMix = 0.0f;           // (t - L)/4 in [0, 1]: 0 day, 1 night
};

TimelineValues evaluateTimeline(float t, float leafSwitch);

// What the timeline writes each frame; an empty target is skipped.
struct TimelineTargets {
    Light* sunLight = nullptr;         // diffuse
    Light* fireworksLight1 = nullptr;  // diffuse and specular
    Light* fireworksLight2 = nullptr;  // diffuse and specular
    Material* branchMaterial = nullptr;         // ambient
    Material* leafMaterial = nullptr;           // ambient
    Material* fallingLeavesMaterial = nullptr;  // ambient
};

// Writes the frame's grey levels into the targets.
void applyTimeline(const TimelineValues& values, const TimelineTargets& targets);

// Event windows on the elapsed time e (seconds since the start time), both ends
// included.
constexpr bool fireworksRunAt(float e) { return e >= kFireworksFrom && e <= kFireworksUntil; }
constexpr bool fallingLeavesRunAt(float e) { return e >= kFallingLeavesFrom && e <= kFallingLeavesUntil; }

}  // namespace orv
