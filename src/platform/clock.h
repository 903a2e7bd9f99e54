#pragma once

namespace orv {

// Seconds since the library started: the one time source of a frame. The demo
// reads GLFW's clock; tests and the frame capture tool drive frames at chosen
// times through a FixedClock. Whatever animates is handed this clock or the time
// read from it, so a frame at a given time is the same frame every time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double seconds() = 0;
};

// A clock that stays where it is put.
class FixedClock final : public Clock {
public:
    explicit FixedClock(double now) : now_(now) {}
    double seconds() override { return now_; }
    void set(double now) { now_ = now; }

private:
    double now_;
};

}  // namespace orv
