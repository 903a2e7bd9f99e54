// The falling-leaves simulation: births, wind, sway and the instance records.
// No GL here; falling_leaves_gl.cpp uploads and draws.
#include "effects/falling_leaves.h"

#include <algorithm>
#include <cmath>

#include "config/season_timeline.h"

namespace orv {

FallingLeaves* fallingLeaves = nullptr;

namespace {

constexpr float kTwoPi = 6.2831853f;
// An unborn particle is born in a step with this chance, so births spread over
// the first seconds instead of all leaving at once.
constexpr float kBirthChance = 0.001f;

float unitDraw(RandomDraw random) { return static_cast<float>(random()) / static_cast<float>(kRandom15Max); }

}  // namespace

LeafParticle birthParticle(Vec3 spawnCentre, float a, float b) {
    LeafParticle p{};
    p.seed = a;
    p.life = p.maxLife = 5.0f + 3.0f * a;
    p.basePosition = spawnCentre + Vec3{0.0f, 2.7f + 0.29999995f * b, 0.0f};
    p.position = p.basePosition;
    p.velocity = {-0.5f - 0.3f * a, 0.1f * (a - 0.5f), 0.0f};
    p.rotation = kTwoPi * a;
    p.rotationSpeed = 4.0f * a - 2.0f;
    p.size = 0.6f * (0.3f * a + 0.1f);
    p.swayRadius = 3.0f * a + 1.0f;
    p.swayAngle = kTwoPi * a;
    p.swaySpeed = 0.6f * a + 0.02f;
    p.bobAmplitude = 3.5f * a + 1.5f;
    return p;
}

float switchProgress(float elapsed, float start, float duration) {
    if (duration > 0.0f) return std::clamp((elapsed - start) / duration, 0.0f, 1.0f);
    return elapsed >= start ? 1.0f : 0.0f;
}

FallingLeaves::FallingLeaves(std::shared_ptr<Material> leavesMaterial)
    : particles(kFallingLeafCount), instances(kFallingLeafCount), material(std::move(leavesMaterial)) {}

void FallingLeaves::start(float leafSwitch) {
    for (LeafParticle& p : particles) {
        p.life = 0.0f;
        p.maxLife = -10.0f;  // unborn
    }
    stopTime = 60.0f;
    switchStart = leafSwitch - kPetalFadeStartBeforeSwitch;
    switchDuration = kPetalFadeSeconds;
    spawnCentre = {-0.0351089f, 17.1536f, -0.0129495f};
    elapsed = 0.0f;
    active = true;
}

LeafParticle FallingLeaves::respawn(RandomDraw random) const {
    const float a = unitDraw(random);  // two separate statements fix the order of the draws
    const float b = unitDraw(random);
    return birthParticle(spawnCentre, a, b);
}

bool FallingLeaves::step(float dt, RandomDraw random) {
    if (!active) return false;
    elapsed += dt;
    if (stopTime > 0.0f && elapsed > stopTime) {
        active = false;
        return false;
    }
    const double time = elapsed;
    const size_t n = std::min(particles.size(), instances.size());
    for (size_t i = 0; i < n; ++i) {
        LeafParticle& p = particles[i];
        p.life -= dt;
        if (p.life <= 0.0f) {
            if (p.maxLife >= 0.0f) {
                p = respawn(random);
            } else if (unitDraw(random) < kBirthChance) {
                p = respawn(random);
            }
        }

        // Wind: a steady push toward −x with slow gusts, a slight fall and a
        // sideways wander; each particle's seed shifts its phase.
        const double s = p.seed;
        const Vec3 wind{static_cast<float>(-(1.0 + 0.2 * std::cos(2.3 * s + 0.9 * time))),
                        static_cast<float>(0.2 * std::sin(1.7 * s + 1.3 * time) - 0.1),
                        static_cast<float>(0.4 * std::sin(0.5 * s + 0.7 * time))};
        p.velocity += wind * dt;
        p.basePosition += p.velocity * dt;

        p.swayAngle += p.swaySpeed * dt;
        const float age = p.maxLife - p.life;
        const float r = 0.6f * std::sin(2.0f * age + p.seed) + p.swayRadius;
        p.position = {p.basePosition.x + r * std::cos(p.swayAngle),
                      p.basePosition.y + p.bobAmplitude * std::sin(10.0f * p.seed + 1.3f * p.swayAngle),
                      p.basePosition.z + r * std::sin(p.swayAngle)};
        p.rotation += p.rotationSpeed * dt;

        instances[i] = {p.position, p.size, p.rotation, 1.0f};
    }
    return true;
}

}  // namespace orv
