#pragma once
#include <cstdint>
#include <functional>
#include <iostream>
#include <ostream>

#include "camera/camera.h"
#include "camera/builtin_movements.h"
#include "camera/camera_movement.h"
#include "platform/wall_clock.h"
#include "render/matrix.h"

namespace orv {

// The scripted camera flight: the built-in movements played one after another.
// Each movement ends when its follower reports the end or when its wall-clock
// time runs out, whichever comes first; when the flight ends (by itself or by
// stop) the camera gets back the pose it had at start and the queue is rebuilt.
class DemoSequence {
public:
    // Wall clock in 100-ns ticks; replaceable so that tests drive time.
    using TickSource = std::function<std::int64_t()>;

    Camera& camera;
    bool active = false;
    Vec3 savedPosition;
    Vec3 savedFront;
    MovementQueue movements;                    // front is the current one while active
    CameraMovement* currentMovement = nullptr;  // not owning; points into movements
    std::int64_t startTime = 0;                 // ticks
    std::int64_t endTime = 0;                   // ticks
    std::int64_t lastTick = 0;                  // ticks read by the last advance

    // Inactive, with the camera's current pose saved and a full queue. The
    // "Demo Started " / "Demo ended " lines and follower errors go to out.
    explicit DemoSequence(Camera& boundCamera, TickSource ticks = wallClockTicks, std::ostream& out = std::cout);

    // Replaces the queue with a fresh set of the built-in movements. Leaves
    // currentMovement alone; callers clear it.
    void build();
    // Saves the camera pose and plays the queue from its front.
    void start();
    // Once per frame while active: moves to the next movement when the current
    // one is over, or ends the flight after the last.
    void advance();
    // Ends the flight at once (F1): camera pose restored, queue rebuilt.
    void stop();

    // The camera step of a frame while active: advance, then update the current
    // movement with dt. A follower error is printed and ends the flight as stop
    // does, so a bad movement never takes the program down.
    void step(float dt);

private:
    void load(CameraMovement& movement, std::int64_t now);
    void end();

    TickSource ticks_;
    std::ostream* out_;
};

// The flight played ahead of time, its wall clock simulated instead of read:
// the capture tool and the frame benchmark put the camera where the running
// demo's flight has taken it.
class SimulatedFlight {
public:
    explicit SimulatedFlight(Camera& camera, std::ostream& out = std::cout)
        : flight(camera, [this] { return ticks_; }, out) {}
    SimulatedFlight(const SimulatedFlight&) = delete;  // the flight's clock reads this object
    SimulatedFlight& operator=(const SimulatedFlight&) = delete;

    // Starts the flight and steps it for the given seconds at 60 frames a
    // second, or until it ends.
    void play(float seconds);

    // For a flight stepped frame by frame from outside (the frame loop's step,
    // or stepAt): the flight's clock reads this many seconds since it started.
    void setSeconds(double seconds);
    // One frame of the flight at that time, without the frame loop.
    void stepAt(double seconds, float dt);

    DemoSequence flight;

private:
    std::int64_t ticks_ = 0;  // 100-ns
};

// The length of the whole scripted flight in seconds, each movement's duration
// cut to whole milliseconds as the flight's clock measures it.
double flightSeconds();

// Edge-triggered F1: a press toggles the flight once; the key must be released
// before the next toggle.
struct DemoToggle {
    bool latch = false;

    void update(bool keyHeld, DemoSequence& demo);
};

}  // namespace orv
