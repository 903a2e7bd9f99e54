/*
 * Plays the queued movements against a tick clock. start saves the pose and loads the first
 * movement into the camera; step then calls advance, which keeps, replaces or ends the current
 * movement, and updates whatever is current. The clock decides when a movement times out, while dt
 * moves the camera along its path, so the two should advance together. SimulatedFlight drives the
 * same code with a counter in place of the wall clock.
 */
#include "camera/demo_sequence.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace orv {

namespace {

// A movement's duration cut to whole milliseconds, as the flight's clock ends it.
std::int64_t wholeMilliseconds(float seconds) {
    // For example, 8.0 s becomes 8000 ms.
    return static_cast<std::int64_t>(std::trunc(static_cast<double>(seconds) * 1000.0));
}

}  // namespace

DemoSequence::DemoSequence(Camera& boundCamera, TickSource ticks, std::ostream& out)
    : camera(boundCamera),
      savedPosition(boundCamera.position),
      savedFront(normalize(boundCamera.front)),
      ticks_(std::move(ticks)),
      out_(&out) {
    build();
}

void DemoSequence::build() { movements = builtInMovements(); }

void DemoSequence::load(CameraMovement& movement, std::int64_t now) {
    camera.pathPoints = movement.points();
    camera.pathDuration = movement.duration();
    camera.pathProgress = 0.0f;
    startTime = now;
    // Time past the previous end is not carried over: the new movement gets its full duration from
    // now, so late frames lengthen the flight.
    endTime = startTime + wholeMilliseconds(camera.pathDuration) * kTicksPerMillisecond;
}

void DemoSequence::start() {
    *out_ << "Demo Started " << std::endl;
    active = true;
    savedPosition = camera.position;
    savedFront = normalize(camera.front);
    if (movements.empty()) return;
    currentMovement = movements.front().get();
    load(*currentMovement, ticks_());
}

void DemoSequence::advance() {
    lastTick = ticks_();
    if (currentMovement != nullptr) {
        if (lastTick < endTime && !currentMovement->finished) return;
        // Destroys the finished movement, leaving currentMovement dangling until it is reassigned
        // below or cleared in end.
        movements.pop_front();
        if (!movements.empty()) {
            currentMovement = movements.front().get();
            load(*currentMovement, lastTick);
            return;
        }
    }
    // Also reached when start found an empty queue and left currentMovement null.
    end();
}

void DemoSequence::stop() { end(); }

void DemoSequence::end() {
    *out_ << "Demo ended " << std::endl;
    active = false;
    camera.position = savedPosition;
    camera.front = savedFront;
    currentMovement = nullptr;  // cleared before build destroys what it points to
    build();
}

void DemoSequence::step(float dt) {
    if (!active) return;
    advance();
    // advance may just have ended the flight; if it loaded a new movement instead, that one is
    // updated in this same frame.
    if (currentMovement == nullptr) return;
    try {
        currentMovement->update(camera, dt);
    } catch (const std::runtime_error& error) {
        *out_ << error.what() << std::endl;
        stop();
    }
}

void SimulatedFlight::play(float seconds) {
    constexpr float kFrame = 1.0f / 60.0f;
    flight.start();
    for (float s = 0.0f; s < seconds && flight.active; s += kFrame) {
        // The cast drops the fraction, so a frame adds 166666 ticks.
        ticks_ += static_cast<std::int64_t>(kFrame * 1e7f);
        flight.step(kFrame);
    }
}

void SimulatedFlight::setSeconds(double seconds) {
    ticks_ = static_cast<std::int64_t>(std::llround(seconds * 1e7));
}

void SimulatedFlight::stepAt(double seconds, float dt) {
    setSeconds(seconds);
    flight.step(dt);
}

double flightSeconds() {
    std::int64_t milliseconds = 0;
    for (const auto& movement : builtInMovements()) {
        // Cut per movement before adding, as load does, so the sum matches the clock's limits.
        milliseconds += wholeMilliseconds(movement->duration());
    }
    return static_cast<double>(milliseconds) / 1000.0;
}

void DemoToggle::update(bool keyHeld, DemoSequence& demo) {
    if (!keyHeld) {
        latch = false;
        return;
    }
    if (latch) return;
    if (demo.active) {
        demo.stop();
    } else {
        demo.start();
    }
    // Set after a start as well as a stop, so a held key does nothing more until a frame sees it
    // released.
    latch = true;
}

}  // namespace orv
