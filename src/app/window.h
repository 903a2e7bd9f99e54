#pragma once
#include <ostream>
#include <string>

#include "app/window_state.h"

namespace orv {

struct Config;

// Every window the system opens has the OpenGL 4.6 core, forward-compatible
// context, and GLFW prints the description of each of its errors on standard
// error. Both openers write the failure's message to out (no line feed), release
// what exists and return false when there is no such window.

// Opens the full-screen window on the primary monitor with its current context
// (at the configured size, or the screen's when that size is unusable), installs
// the input callbacks, loads the GL entry points and sets the viewport. With
// glDebug set, the context is a debug context whose messages are printed on
// standard error (printGlDebugMessages).
bool openWindow(WindowState& state, const Config& config, std::ostream& out);

// Opens a hidden width × height window with its current context and the GL
// entry points loaded: the set-up of the programs that draw only offscreen (the
// capture and tree tools, the GL tests, the benchmarks). debugContext asks for a
// debug context, whose debug output reports every GL error as it happens; the
// caller installs what receives it.
bool openHiddenWindow(WindowState& state, int width, int height, const char* title, std::ostream& out,
                      bool debugContext = false);

// Opens a visible, resizable width × height window with its current context
// and the GL entry points loaded, for the tools that show a scene of their own
// (the tree tool's live view). The caller installs its input callbacks.
bool openResizableWindow(WindowState& state, int width, int height, const char* title, std::ostream& out);

// After an opener failed: what was missing, and what to do, in a sentence or
// two for the user (no display at all; a display whose driver gives no OpenGL
// 4.6 core context, with the Mesa variables if they are not set; no GL entry
// points). Empty after an opener that succeeded.
std::string windowFailureHint();

// Destroys the window and terminates GLFW. Everything holding GL objects must be
// released before this.
void closeWindow(WindowState& state);

}  // namespace orv
