#include "app/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>

#include "app/input_callbacks.h"
#include "app/window_size.h"
#include "config/config.h"

namespace orv {

namespace {

// GLFW's own words for what failed (no display, no such context, ...), beside
// the program's message.
void printGlfwError(int code, const char* description) {
    std::fprintf(stderr, "GLFW error 0x%05X: %s\n", static_cast<unsigned>(code),
                 description != nullptr ? description : "(no description)");
}

// The screen's size in screen coordinates, or the default window size when
// there is no monitor to ask.
WindowSize screenSize(GLFWmonitor* monitor) {
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) return {1920, 1080};
    return {mode->width, mode->height};
}

}  // namespace

void reportGlfwErrors() { glfwSetErrorCallback(printGlfwError); }

bool openWindow(WindowState& state, const Config& cfg, std::ostream& out) {
    reportGlfwErrors();
    if (!glfwInit()) {
        out << "Error Initializing GLFW" << std::flush;
        glfwTerminate();
        return false;
    }
    requestCoreContext();

    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const WindowSize size = usableWindowSize({cfg.width, cfg.height}, screenSize(monitor), out);
    state.width = size.width;
    state.height = size.height;
    state.window = glfwCreateWindow(size.width, size.height, "Orvenna", monitor, nullptr);
    if (!state.window) {
        out << "Error creating GLFW window!" << std::flush;
        glfwTerminate();
        return false;
    }
    glfwGetFramebufferSize(state.window, &state.framebufferWidth, &state.framebufferHeight);
    glfwMakeContextCurrent(state.window);
    glfwSetKeyCallback(state.window, keyCallback);
    glfwSetCursorPosCallback(state.window, cursorPositionCallback);
    glfwSetInputMode(state.window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);

    glewExperimental = GL_TRUE;
    if (const GLenum error = glewInit(); error != GLEW_OK) {
        out << "Error: " << reinterpret_cast<const char*>(glewGetErrorString(error)) << std::flush;
        glfwDestroyWindow(state.window);
        state.window = nullptr;
        glfwTerminate();
        return false;
    }
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, state.framebufferWidth, state.framebufferHeight);
    glfwSetWindowUserPointer(state.window, &state);
    return true;
}

void closeWindow(WindowState& state) {
    if (state.window) glfwDestroyWindow(state.window);
    state.window = nullptr;
    glfwTerminate();
}

}  // namespace orv
