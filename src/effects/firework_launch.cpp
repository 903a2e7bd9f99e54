#include "effects/firework_launch.h"

#include <algorithm>
#include <cmath>

namespace orv {

std::uint32_t rocketsToLaunch(LaunchState& launch, float dt) {
    // A step that is not a number of seconds (NaN, infinite) changes nothing: it
    // would poison the clock and the carry for the rest of the launch.
    if (!launch.launching || !std::isfinite(dt)) return 0;
    launch.clock += dt;
    if (launch.clock >= launch.duration) {
        launch.launching = false;
        return 0;
    }
    launch.carry += static_cast<double>(dt) * launch.rate;
    if (!(launch.carry >= 1.0)) return 0;
    const double whole = std::trunc(launch.carry);
    launch.carry -= whole;
    // The clock keeps the carry near rate x duration; the bound only keeps an
    // absurd dt from overflowing the conversion.
    return static_cast<std::uint32_t>(std::min(whole, 4294967295.0));
}

std::uint32_t fireworksWorkGroups(std::uint32_t activeCount, std::uint32_t newRockets) {
    const std::uint64_t invocations =
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(activeCount) + newRockets);
    return static_cast<std::uint32_t>((invocations + kFireworksWorkGroupSize - 1) / kFireworksWorkGroupSize);
}

bool advanceParticleReportTimer(float& timer, float dt) {
    timer += dt;
    if (timer > 1.0f) {
        timer = 0.0f;
        return true;
    }
    return false;
}

}  // namespace orv
