#pragma once
#include "render/matrix.h"

namespace orv {

// Where a particle emitter stands at a given moment.
class IParticleMovement {
public:
    virtual Vec3 positionAt(float seconds) const = 0;
    virtual ~IParticleMovement() = default;
};

// Slides at constant speed from start towards end and jumps back to start every
// period, counting from startTime.
class ParticleLinear final : public IParticleMovement {
public:
    ParticleLinear(Vec3 startPoint, Vec3 endPoint, float periodSeconds, float startSeconds = 0.0f)
        : start(startPoint), end(endPoint), period(periodSeconds), startTime(startSeconds) {}

    Vec3 positionAt(float seconds) const override;

    Vec3 start;
    Vec3 end;
    float period = 0.0f;
    float startTime = 0.0f;
};

}  // namespace orv
