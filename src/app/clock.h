#pragma once

namespace orv {

// Seconds since the library started. The demo reads GLFW's clock; tests and the
// frame capture tool drive frames at chosen times through their own clocks.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double seconds() = 0;
};

class GlfwClock final : public Clock {
public:
    double seconds() override;
};

}  // namespace orv
