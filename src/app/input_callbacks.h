#pragma once

struct GLFWwindow;

namespace orv {

// GLFW callbacks; they reach the WindowState through the window's user pointer.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
void cursorPositionCallback(GLFWwindow* window, double x, double y);

}  // namespace orv
