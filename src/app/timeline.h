#pragma once
// The seasonal timeline: grey levels for the lights, materials and sky as pure
// functions of the scene time t (seconds since the library started) and the
// configured leaf-switch time L.

namespace orv {

struct TimelineValues {
    float sunDiffuse = 0.0f;       // 1 - (t - L)/4 in [0.1, 0.8]
    float flare = 0.0f;            // S: up over t = 55..56, down over 62..63
    float fireworksLight1 = 0.0f;  // 2 S, diffuse and specular
    float fireworksLight2 = 0.0f;  // 0.5 S, diffuse and specular
    float branchAmbient = 0.0f;    // 1 - (t - L)/4 in [0.05, 0.2]
    float leafAmbient = 0.0f;      // 1 - (t - L)/4 in [0.1, 0.8], tree and falling leaves
    float skyMix = 0.0f;           // (t - L)/4 in [0, 1]: 0 day, 1 night
};

TimelineValues evaluateTimeline(float t, float leafSwitch);

// Event windows on the elapsed time e (seconds since the start time), both ends
// included.
constexpr bool fireworksRunAt(float e) { return e >= 50.0f && e <= 65.0f; }
constexpr bool fallingLeavesRunAt(float e) { return e >= 7.0f && e <= 60.0f; }

}  // namespace orv
