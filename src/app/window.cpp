#include "app/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/input_callbacks.h"
#include "config/config.h"

namespace orv {

bool openWindow(WindowState& state, const Config& cfg, std::ostream& out) {
    if (!glfwInit()) {
        out << "Error Initializing GLFW" << std::flush;
        glfwTerminate();
        return false;
    }
    requestCoreContext();

    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    state.window = glfwCreateWindow(cfg.width, cfg.height, "Orvenna", monitor, nullptr);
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
