/*
 * Turns firework launches into sound cues, without drawing. Each CuePlayback::frame() reports its
 * time, moves the camera along the flight, then asks each launcher for its rockets and passes them
 * through rocketHeard, which places them relative to the camera just moved. Launch states and the
 * frame number carry over between calls, so the frames run strictly in order.
 */
#include "app/rocket_cues.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/timeline.h"
#include "effects/fireworks_systems.h"

namespace orv {

sound::RocketLaunch rocketHeard(Vec3 launchPoint, const Camera& camera, int system, float rocketLifetime, double e) {
    sound::RocketLaunch launch;
    launch.e = e;
    launch.system = system;
    launch.rocketLifetime = rocketLifetime;
    const Vec3 toLaunch = launchPoint - camera.position;
    launch.distance = length(toLaunch);
    const Vec3 right = cross(camera.front, camera.worldUp);
    const float rightLength = length(right);
    // At the camera itself, or looking straight along worldUp, there is no left or right; pan
    // keeps its default.
    if (launch.distance > 1e-4f && rightLength > 1e-4f && std::isfinite(launch.distance)) {
        // The cosine of the angle between the launch direction and the view's right. Looking along
        // -z with y up, a launch 3 to the right and 4 ahead is at distance 5 and pan 0.6.
        launch.pan = std::clamp(dot(toLaunch, right) / (launch.distance * rightLength), -1.0f, 1.0f);
    }
    if (!std::isfinite(launch.distance)) launch.distance = 1e6f;
    return launch;
}

namespace {
std::ostringstream discardedFlightLines;  // the flight's console lines are not the soundtrack's
}

CuePlayback::CuePlayback(double frameStep)
    : step_(frameStep),
      flight_(camera_, discardedFlightLines),
      movers_{ParticleLinear(kFireworksSystems[0].moverStart, kFireworksSystems[0].moverEnd, kFireworksMoverPeriod),
              ParticleLinear(kFireworksSystems[1].moverStart, kFireworksSystems[1].moverEnd, kFireworksMoverPeriod),
              ParticleLinear(kFireworksSystems[2].moverStart, kFireworksSystems[2].moverEnd, kFireworksMoverPeriod),
              ParticleLinear(kFireworksSystems[3].moverStart, kFireworksSystems[3].moverEnd, kFireworksMoverPeriod)} {
    for (std::size_t k = 0; k < launches_.size(); ++k) {
        launches_[k] = LaunchState{0.0f, kFireworksSystems[k].launchDuration, true, kFireworksLaunchRate, 0.0};
    }
    flight_.setSeconds(0.0);
    flight_.flight.start();
}

void CuePlayback::frame(sound::SoundCues& cues) {
    // Read before next_ moves on. On frame 0 the previous time is -step, so dt is one whole step,
    // not zero.
    const double e = nextE();
    // The loop's step: the difference of the two frames' times as floats.
    const float dt = static_cast<float>(e) - static_cast<float>(static_cast<double>(next_ - 1) * step_);
    ++next_;
    cues.frameAt(e, e);
    flight_.stepAt(e, dt);
    if (!fireworksRunAt(static_cast<float>(e))) return;
    for (std::size_t k = 0; k < launches_.size(); ++k) {
        const std::uint32_t rockets = rocketsToLaunch(launches_[k], dt);
        const Vec3 launchPoint = movers_[k].positionAt(static_cast<float>(e));
        for (std::uint32_t n = 0; n < rockets; ++n) {
            cues.rocketLaunched(rocketHeard(launchPoint, camera_, static_cast<int>(k) + 1,
                                            kFireworksSystems[k].rocketLifetime, e));
        }
    }
}

}  // namespace orv
