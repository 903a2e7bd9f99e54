#include "app/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>

#include "app/input_callbacks.h"
#include "app/window_size.h"
#include "config/config.h"
#include "platform/controller_library.h"
#include "render/gl_debug.h"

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

// Starts GLFW with the hints of the system's context set for the next window,
// a debug context if asked.
bool startGlfw(std::ostream& out, bool debugContext) {
    glfwSetErrorCallback(printGlfwError);
    keepControllerLibraryLoaded();
    if (!glfwInit()) {
        out << "Error Initializing GLFW" << std::flush;
        glfwTerminate();
        return false;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 6);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, debugContext ? GLFW_TRUE : GLFW_FALSE);
    return true;
}

// Keeps the window the last call to glfwCreateWindow returned, with its size.
bool keepCreatedWindow(WindowState& state, GLFWwindow* window, std::ostream& out) {
    state.window = window;
    if (!state.window) {
        out << "Error creating GLFW window!" << std::flush;
        glfwTerminate();
        return false;
    }
    glfwGetFramebufferSize(state.window, &state.framebufferWidth, &state.framebufferHeight);
    return true;
}

// Makes the window's context current and loads the GL entry points.
bool loadGl(WindowState& state, std::ostream& out) {
    glfwMakeContextCurrent(state.window);
    glewExperimental = GL_TRUE;
    if (const GLenum error = glewInit(); error != GLEW_OK) {
        out << "Error: " << reinterpret_cast<const char*>(glewGetErrorString(error)) << std::flush;
        closeWindow(state);
        return false;
    }
    glGetError();  // GLEW's probing can leave an error flag behind
    return true;
}

}  // namespace

bool openWindow(WindowState& state, const Config& cfg, std::ostream& out) {
    if (!startGlfw(out, cfg.glDebug)) return false;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const WindowSize size = usableWindowSize({cfg.width, cfg.height}, screenSize(monitor), out);
    state.width = size.width;
    state.height = size.height;
    if (!keepCreatedWindow(state, glfwCreateWindow(size.width, size.height, "Orvenna", monitor, nullptr), out) ||
        !loadGl(state, out)) {
        return false;
    }
    if (cfg.glDebug) printGlDebugMessages();
    glfwSetKeyCallback(state.window, keyCallback);
    glfwSetCursorPosCallback(state.window, cursorPositionCallback);
    glfwSetInputMode(state.window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, state.framebufferWidth, state.framebufferHeight);
    glfwSetWindowUserPointer(state.window, &state);
    return true;
}

bool openHiddenWindow(WindowState& state, int width, int height, const char* title, std::ostream& out,
                      bool debugContext) {
    if (!startGlfw(out, debugContext)) return false;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    state.width = width;
    state.height = height;
    return keepCreatedWindow(state, glfwCreateWindow(width, height, title, nullptr, nullptr), out) &&
           loadGl(state, out);
}

bool openResizableWindow(WindowState& state, int width, int height, const char* title, std::ostream& out) {
    if (!startGlfw(out, false)) return false;
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    state.width = width;
    state.height = height;
    return keepCreatedWindow(state, glfwCreateWindow(width, height, title, nullptr, nullptr), out) &&
           loadGl(state, out);
}

void closeWindow(WindowState& state) {
    if (state.window) glfwDestroyWindow(state.window);
    state.window = nullptr;
    glfwTerminate();
}

}  // namespace orv
