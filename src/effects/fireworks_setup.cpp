/*
 * Builds the four fireworks systems from the settings table, owns them and publishes them through
 * the global pointers. Set-up fills in the plain settings, adds the movers, assigns the pointers
 * and creates the GL resources last, when capacity is known.
 */
#include <array>
#include <memory>

#include "config/config.h"
#include "effects/fireworks.h"
#include "effects/fireworks_systems.h"

namespace orv {

namespace {

// Owners of the four systems. A system deletes its GL objects when it goes, so
// releaseFireworks empties them while the context is current; at exit they are
// already empty.
std::array<std::unique_ptr<Fireworks>, 4> owners;

}  // namespace

void setupFireworks(Clock& clock) {
    for (std::size_t k = 0; k < kFireworksSystems.size(); ++k) {
        auto system = std::make_unique<Fireworks>();
        system->nearPlane = config.nearZ;
        system->farPlane = config.farZ;
        system->capacity = kFireworksCapacity;
        system->activeCount = 0;
        system->rocketLifetime = kFireworksSystems[k].rocketLifetime;
        system->starLifetime = kFireworksSystems[k].starLifetime;
        system->pointSize = 0.02f;
        system->launchClock = 0.0f;
        system->launchDuration = kFireworksSystems[k].launchDuration;
        system->launching = true;
        system->launchRate = kFireworksLaunchRate;
        system->launchCarry = 0.0;
        system->starsPerBurst = 1800;
        // On a repeated call this destroys the previous system and its GL objects, so the context
        // must already be current here.
        owners[k] = std::move(system);
    }
    for (std::size_t k = 0; k < kFireworksSystems.size(); ++k) {
        // update must be given times from this same clock. One second into the two-second period,
        // the first system's launch point is halfway, at x = 1.5.
        owners[k]->launchMover = std::make_unique<ParticleLinear>(
            kFireworksSystems[k].moverStart, kFireworksSystems[k].moverEnd, kFireworksMoverPeriod, static_cast<float>(clock.seconds()));
    }
    fireworks1 = owners[0].get();
    fireworks2 = owners[1].get();
    fireworks3 = owners[2].get();
    fireworks4 = owners[3].get();
    for (const auto& system : owners) system->createResources();
}

void releaseFireworks() {
    // Cleared first, so that no global pointer refers to a destroyed system.
    fireworks1 = fireworks2 = fireworks3 = fireworks4 = nullptr;
    for (auto& system : owners) system.reset();
}

}  // namespace orv
