#pragma once
#include "platform/clock.h"

namespace orv {

// The demo's clock: GLFW's seconds since glfwInit.
class GlfwClock final : public Clock {
public:
    double seconds() override;
};

}  // namespace orv
