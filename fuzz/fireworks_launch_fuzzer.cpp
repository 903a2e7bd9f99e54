// Drives the fireworks' launch arithmetic with arbitrary durations and steps
// (any float, NaN and infinities included): no undefined conversion, and the
// schedule keeps its promises.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effects/firework_launch.h"
#include "effects/particle_movement.h"

namespace {

float nextFloat(const std::uint8_t*& data, std::size_t& size) {
    float v = 0.0f;
    if (size >= sizeof v) {
        std::memcpy(&v, data, sizeof v);
        data += sizeof v;
        size -= sizeof v;
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::LaunchState launch;
    launch.duration = nextFloat(data, size);
    if (!std::isfinite(launch.duration)) return 0;  // a constant of the system, always finite
    const orv::ParticleLinear mover({0.0f, 15.5f, 0.0f}, {3.0f, 15.5f, 0.0f}, 2.0f, nextFloat(data, size));
    std::uint32_t active = 0;
    while (size >= sizeof(float)) {
        const float dt = nextFloat(data, size);
        const bool wasLaunching = launch.launching;
        const std::uint32_t rockets = orv::rocketsToLaunch(launch, dt);
        if (!wasLaunching && rockets != 0) __builtin_trap();           // ended stays ended
        if (rockets != 0 && !(launch.carry >= 0.0 && launch.carry < 1.0)) __builtin_trap();
        if (orv::fireworksWorkGroups(active, rockets) == 0) __builtin_trap();  // never an empty dispatch
        active = rockets;
        (void)mover.positionAt(dt);
    }
    return 0;
}
