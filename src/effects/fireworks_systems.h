#pragma once
// The four fireworks systems' settings, in the order the frame loop updates
// them: what the GPU systems are built from, and what the soundtrack's
// offline render replays their launches with.
#include <array>

#include "render/matrix.h"

namespace orv {

struct FireworksSystemSettings {
    float rocketLifetime;  // seconds from launch to burst
    float starLifetime;
    float launchDuration;  // seconds of launching from the first update
    Vec3 moverStart;       // the launch point slides from here to moverEnd
    Vec3 moverEnd;
};

inline constexpr std::array<FireworksSystemSettings, 4> kFireworksSystems{{
    {4.0f, 5.0f, 5.0f, {0.0f, 15.5f, 0.0f}, {3.0f, 15.5f, 0.0f}},
    {3.0f, 3.0f, 7.0f, {2.0f, 15.5f, 0.0f}, {5.0f, 15.5f, 0.0f}},
    {3.0f, 3.0f, 6.0f, {-2.0f, 15.5f, 0.0f}, {0.0f, 15.5f, 0.0f}},
    {3.0f, 3.0f, 6.0f, {2.0f, 15.5f, 0.0f}, {1.0f, 15.5f, 0.0f}},
}};

inline constexpr float kFireworksMoverPeriod = 2.0f;  // seconds per slide of the launch point
inline constexpr double kFireworksLaunchRate = 15.0;  // rockets per second

}  // namespace orv
