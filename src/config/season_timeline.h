#pragma once
// The moments of the seasonal timeline, named once. t is the scene time, e the
// time since the frame loop started (both seconds), L the configured leafSwitch.
// The timeline (app), the tree's leaf swap (trees) and the falling leaves
// (effects) all read them here.

namespace orv {

// Dusk: the sun, the ambients and the sky ramp over t = L .. L + 4, a quarter
// of their range per second.
inline constexpr float kDuskSeconds = 4.0f;
inline constexpr double kDuskRatePerSecond = 1.0 / kDuskSeconds;

// The tree's leaves turn from blossom to green once t passes L + 2.
inline constexpr float kLeafSwapDelay = 2.0f;

// Event windows on e, both ends included.
inline constexpr float kFallingLeavesFrom = 7.0f;
inline constexpr float kFallingLeavesUntil = 60.0f;
inline constexpr float kFireworksFrom = 50.0f;
inline constexpr float kFireworksUntil = 65.0f;

// The falling leaves' own clock starts with their window (at e = 7), so their
// petal-to-leaf fade, which runs from L − 2 to L + 2 around the tree's swap,
// starts at L − 9 on that clock and lasts 4 s.
inline constexpr float kPetalFadeStartBeforeSwitch = kLeafSwapDelay + kFallingLeavesFrom;
inline constexpr float kPetalFadeSeconds = 2.0f * kLeafSwapDelay;

}  // namespace orv
