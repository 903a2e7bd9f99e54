/*
 * Connects GLFW's key and cursor events to the recording functions, finding the WindowState
 * through the window's user pointer.
 */
#include "app/input_callbacks.h"

#include <GLFW/glfw3.h>

#include "app/input.h"

namespace orv {

// The input header spells these codes out itself, so a mismatch with GLFW stops the build here.
static_assert(kKeyEscape == GLFW_KEY_ESCAPE && kKeyF1 == GLFW_KEY_F1 && kKeyK == GLFW_KEY_K && kKeyM == GLFW_KEY_M &&
              kKeyLeftControl == GLFW_KEY_LEFT_CONTROL && kKeyRightControl == GLFW_KEY_RIGHT_CONTROL &&
              kActionPress == GLFW_PRESS && kActionRelease == GLFW_RELEASE);

namespace {
// The cast is unchecked: the user pointer must be a WindowState or null.
WindowState* stateOf(GLFWwindow* window) { return static_cast<WindowState*>(glfwGetWindowUserPointer(window)); }
}  // namespace

void keyCallback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    WindowState* state = stateOf(window);
    if (!state) return;  // events before the user pointer is attached
    // This only raises the close flag; the frame loop tests it before its next frame.
    if (recordKey(*state, key, action)) glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void cursorPositionCallback(GLFWwindow* window, double x, double y) {
    if (WindowState* state = stateOf(window)) recordCursor(*state, x, y);
}

}  // namespace orv
