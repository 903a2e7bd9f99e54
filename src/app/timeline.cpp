/*
 * Computes the season's light and sky levels from the scene time and writes them out.
 * evaluateTimeline derives its values from two ramps, the dusk and the fireworks' flare, and keeps
 * no state, so frames can be evaluated in any order; applyTimeline copies the levels as greys into
 * whichever targets are set.
 */
#include "app/timeline.h"

#include "render/light.h"
#include "render/material.h"

namespace orv {

namespace {

constexpr double clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

}  // namespace

TimelineValues evaluateTimeline(float t, float leafSwitch) {
    TimelineValues v;
    // The ramps are evaluated in double precision and stored as float.
    const double dusk = 1.0 - static_cast<double>(t - leafSwitch) * kDuskRatePerSecond;
    // Before leafSwitch dusk is above 1 and the upper limit holds. With a switch at 20 and t = 22,
    // dusk is 0.5: sun and leaves get 0.5, while the branches still sit at their limit of 0.2.
    v.sunDiffuse = static_cast<float>(clamp(dusk, 0.1, 0.8));

    // Two branches meeting at t = 59: rising from 55, falling from 62.
    const double flare = t < 59.0f ? clamp(t - 55.0f, 0.0, 1.0) : clamp(1.0 - (t - 62.0f), 0.0, 1.0);
    v.flare = static_cast<float>(flare);
    // At t = 55.5 the flare is 0.5, giving 1.0 here and 0.25 for the second light.
    v.fireworksLight1 = static_cast<float>(2.0 * flare);
    v.fireworksLight2 = static_cast<float>(0.5 * flare);

    v.branchAmbient = static_cast<float>(clamp(dusk, 0.05, 0.2));
    v.leafAmbient = static_cast<float>(clamp(dusk, 0.1, 0.8));
    v.skyMix = static_cast<float>(clamp(static_cast<double>(t - leafSwitch) * kDuskRatePerSecond, 0.0, 1.0));
    return v;
}

namespace {
constexpr Vec3 grey(float level) { return {level, level, level}; }
}  // namespace

void applyTimeline(const TimelineValues& v, const TimelineTargets& targets) {
    if (targets.sunLight) targets.sunLight->diffuse = grey(v.sunDiffuse);
    if (targets.fireworksLight1) {
        targets.fireworksLight1->diffuse = grey(v.fireworksLight1);
        targets.fireworksLight1->specular = grey(v.fireworksLight1);
    }
    if (targets.fireworksLight2) {
        targets.fireworksLight2->diffuse = grey(v.fireworksLight2);
        targets.fireworksLight2->specular = grey(v.fireworksLight2);
    }
    if (targets.branchMaterial) targets.branchMaterial->ambient = grey(v.branchAmbient);
    if (targets.leafMaterial) targets.leafMaterial->ambient = grey(v.leafAmbient);
    if (targets.fallingLeavesMaterial) targets.fallingLeavesMaterial->ambient = grey(v.leafAmbient);
}

}  // namespace orv
