#pragma once
// The CPU side of a fireworks system's step: how many rockets to launch, how
// many work groups to dispatch and when to print the progress line. Plain
// arithmetic; the simulation itself runs in the compute shader.
#include <cstdint>

namespace orv {

// Mirrors the launch fields of a fireworks system.
struct LaunchState {
    float clock = 0.0f;     // seconds spent launching
    float duration = 0.0f;  // launching ends when clock reaches it
    bool launching = true;
    double rate = 15.0;     // rockets per second
    double carry = 0.0;     // fraction of a rocket owed to the next step
};

// Advances the launch clock by dt and returns the whole rockets due in this
// step; the fraction stays in the carry. The step that reaches the duration
// launches nothing and ends launching.
std::uint32_t rocketsToLaunch(LaunchState& launch, float dt);

inline constexpr std::uint32_t kFireworksWorkGroupSize = 256;

// Work groups covering the live particles and the new rockets: at least one,
// so an empty system still runs its pass.
std::uint32_t fireworksWorkGroups(std::uint32_t activeCount, std::uint32_t newRockets);

// The one timer behind the "Active particles: " line, shared by every system.
// Adds dt and returns true, restarting from 0, once it has passed one second.
bool advanceParticleReportTimer(float& timer, float dt);

}  // namespace orv
