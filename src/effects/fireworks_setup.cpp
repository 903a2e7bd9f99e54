#include <array>
#include <memory>

#include "config/config.h"
#include "effects/fireworks.h"

namespace orv {

namespace {

struct SystemSettings {
    float rocketLifetime;
    float starLifetime;
    float launchDuration;
    Vec3 moverStart;
    Vec3 moverEnd;
};

constexpr std::array<SystemSettings, 4> kSystems{{
    {4.0f, 5.0f, 5.0f, {0.0f, 15.5f, 0.0f}, {3.0f, 15.5f, 0.0f}},
    {3.0f, 3.0f, 7.0f, {2.0f, 15.5f, 0.0f}, {5.0f, 15.5f, 0.0f}},
    {3.0f, 3.0f, 6.0f, {-2.0f, 15.5f, 0.0f}, {0.0f, 15.5f, 0.0f}},
    {3.0f, 3.0f, 6.0f, {2.0f, 15.5f, 0.0f}, {1.0f, 15.5f, 0.0f}},
}};

constexpr float kMoverPeriod = 2.0f;

// Owners of the four systems. A system deletes its GL objects when it goes, so
// releaseFireworks empties them while the context is current; at exit they are
// already empty.
std::array<std::unique_ptr<Fireworks>, 4> owners;

}  // namespace

void setupFireworks(Clock& clock) {
    for (std::size_t k = 0; k < kSystems.size(); ++k) {
        auto system = std::make_unique<Fireworks>();
        system->nearPlane = config.nearZ;
        system->farPlane = config.farZ;
        system->capacity = kFireworksCapacity;
        system->activeCount = 0;
        system->rocketLifetime = kSystems[k].rocketLifetime;
        system->starLifetime = kSystems[k].starLifetime;
        system->pointSize = 0.02f;
        system->launchClock = 0.0f;
        system->launchDuration = kSystems[k].launchDuration;
        system->launching = true;
        system->launchRate = 15.0;
        system->launchCarry = 0.0;
        system->starsPerBurst = 1800;
        owners[k] = std::move(system);
    }
    for (std::size_t k = 0; k < kSystems.size(); ++k) {
        owners[k]->launchMover = std::make_unique<ParticleLinear>(
            kSystems[k].moverStart, kSystems[k].moverEnd, kMoverPeriod, static_cast<float>(clock.seconds()));
    }
    fireworks1 = owners[0].get();
    fireworks2 = owners[1].get();
    fireworks3 = owners[2].get();
    fireworks4 = owners[3].get();
    for (const auto& system : owners) system->createResources();
}

void releaseFireworks() {
    fireworks1 = fireworks2 = fireworks3 = fireworks4 = nullptr;
    for (auto& system : owners) system.reset();
}

}  // namespace orv
