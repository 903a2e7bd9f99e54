#pragma once
#include <ostream>

#include "app/window_state.h"

namespace orv {

struct Config;

// Opens the full-screen 4.6 core window on the primary monitor with its current
// context (at the configured size, or the screen's when that size is unusable), installs the input callbacks, loads the GL entry points and sets the
// viewport. On failure writes the failure's message to out (no line feed),
// releases what exists and returns false.
bool openWindow(WindowState& state, const Config& config, std::ostream& out);

// Has GLFW print the description of each of its errors on standard error.
void reportGlfwErrors();

// Asks GLFW for the OpenGL 4.6 core, forward-compatible context of every window
// the system opens (the demo's, the capture tool's, the GL tests').
void requestCoreContext();

// Destroys the window and terminates GLFW. Everything holding GL objects must be
// released before this.
void closeWindow(WindowState& state);

}  // namespace orv
