#include "effects/particle_movement.h"

#include <cmath>

namespace orv {

Vec3 ParticleLinear::positionAt(float seconds) const {
    // fmod keeps the sign of the dividend, so times before startTime run the
    // line backwards past start rather than wrapping.
    const float a = std::fmod(seconds - startTime, period) / period;
    return (1.0f - a) * start + a * end;
}

}  // namespace orv
