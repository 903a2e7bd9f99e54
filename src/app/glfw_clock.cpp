/*
 * Reads the time in seconds from GLFW's timer.
 */
#include <GLFW/glfw3.h>

#include "app/clock.h"

namespace orv {

double GlfwClock::seconds() { return glfwGetTime(); }

}  // namespace orv
