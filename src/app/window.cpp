/*
 * Opens the program's windows through one shared path: startGlfw initialises GLFW and sets the
 * context hints, the opener adds its own hints and creates the window, keepCreatedWindow stores
 * the handle and its pixel size, and loadGl makes the context current and fills in the GL
 * functions. The order is fixed, because hints apply only to windows created later and GLEW needs
 * a current context. A step that fails records its stage in lastFailure and shuts GLFW down again,
 * so the opener only has to return false. windowFailureHint later turns that stage into advice.
 */
#include "app/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/input_callbacks.h"
#include "app/window_size.h"
#include "config/config.h"
#include "platform/controller_library.h"
#include "render/gl_debug.h"

namespace orv {

namespace {

// Where the last opener stopped, for windowFailureHint.
enum class WindowFailure { None, NoDisplay, NoContext, NoEntryPoints };
// One value for the whole process, not one per WindowState: startGlfw clears it, so a hint
// describes the latest opener only.
WindowFailure lastFailure = WindowFailure::None;

// GLFW's own words for what failed (no display, no such context, ...), beside
// the program's message.
void printGlfwError(int code, const char* description) {
    std::fprintf(stderr, "GLFW error 0x%05X: %s\n", static_cast<unsigned>(code),
                 description != nullptr ? description : "(no description)");
}

// The screen's size in screen coordinates, or the default window size when
// there is no monitor to ask.
WindowSize screenSize(GLFWmonitor* monitor) {
    // Either GLFW call can return null, so both cases fall through to the default size.
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) return {1920, 1080};
    return {mode->width, mode->height};
}

// Starts GLFW with the hints of the system's context set for the next window,
// a debug context if asked.
bool startGlfw(std::ostream& out, bool debugContext) {
    // GLFW allows this call before glfwInit, and it has to come first for errors raised by
    // glfwInit itself to be printed.
    glfwSetErrorCallback(printGlfwError);
    keepControllerLibraryLoaded();
    lastFailure = WindowFailure::None;
    if (!glfwInit()) {
        lastFailure = WindowFailure::NoDisplay;
        out << "Error Initializing GLFW" << std::flush;
        glfwTerminate();
        return false;
    }
    // Set after glfwInit, which puts the hints back to their defaults when it initialises the
    // library.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 6);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, debugContext ? GLFW_TRUE : GLFW_FALSE);
    return true;
}

// Keeps the window the last call to glfwCreateWindow returned, with its size.
bool keepCreatedWindow(WindowState& state, GLFWwindow* window, std::ostream& out) {
    // Stored even when null, so a failed opener leaves no stale handle in the state.
    state.window = window;
    if (!state.window) {
        lastFailure = WindowFailure::NoContext;
        out << "Error creating GLFW window!" << std::flush;
        glfwTerminate();
        return false;
    }
    // Measured in pixels, which can differ from the requested size on a scaled display; glViewport
    // needs this one.
    glfwGetFramebufferSize(state.window, &state.framebufferWidth, &state.framebufferHeight);
    return true;
}

// Makes the window's context current and loads the GL entry points.
bool loadGl(WindowState& state, std::ostream& out) {
    glfwMakeContextCurrent(state.window);
    // Makes GLEW load each entry point the driver offers, even where the extension list does not
    // announce it, as can happen in a core profile.
    glewExperimental = GL_TRUE;
    if (const GLenum error = glewInit(); error != GLEW_OK) {
        lastFailure = WindowFailure::NoEntryPoints;
        out << "Error: " << reinterpret_cast<const char*>(glewGetErrorString(error)) << std::flush;
        // Destroys the window and terminates GLFW but leaves lastFailure alone, so the hint still
        // works afterwards.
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
    // The || stops at the first failure, so loadGl never sees a null window. A non-null monitor
    // makes the window full-screen.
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
    // GLFW keeps this address, not a copy, so the WindowState must stay in place for as long as
    // the window can deliver input.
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
    // Hints persist while GLFW stays initialised, and a repeated glfwInit does not reset them.
    // Visibility is therefore asked for explicitly, in case openHiddenWindow turned it off
    // earlier.
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    state.width = width;
    state.height = height;
    return keepCreatedWindow(state, glfwCreateWindow(width, height, title, nullptr, nullptr), out) &&
           loadGl(state, out);
}

std::string windowFailureHint() {
    switch (lastFailure) {
    case WindowFailure::None: break;
    case WindowFailure::NoDisplay:
        return "there is no display to open a window on (DISPLAY is not set, or names no display that answers). "
               "Without a screen, run the program on a virtual display: xvfb-run -a -s \"-screen 0 1920x1080x24\" "
               "PROGRAM ..., with MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460 set "
               "(docs/building.md, \"Without a display\").";
    case WindowFailure::NoContext: {
        // Three outcomes: unset gives the general advice, a value other than exactly "4.6" (say
        // "4.5") is quoted back to the user, and "4.6" leaves only the driver to update.
        const char* asked = std::getenv("MESA_GL_VERSION_OVERRIDE");
        const std::string start = "the display's graphics driver gives no OpenGL 4.6 core context. ";
        if (asked == nullptr) {
            return start + "Update the graphics driver; with Mesa's software renderer, which gives 4.5 unless "
                           "asked, set MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460.";
        }
        if (std::string(asked) != "4.6") {
            return start + "MESA_GL_VERSION_OVERRIDE is " + asked + ", which caps Mesa below it: set "
                           "MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460.";
        }
        return start + "Not even with MESA_GL_VERSION_OVERRIDE=4.6: update the graphics driver.";
    }
    case WindowFailure::NoEntryPoints:
        return "the OpenGL functions could not be loaded from the driver: update the graphics driver.";
    }
    // Reached for None, which leaves the switch by break.
    return {};
}

// Nulling the handle lets a second call skip the destruction; glfwTerminate does nothing when GLFW
// is not initialised.
void closeWindow(WindowState& state) {
    if (state.window) glfwDestroyWindow(state.window);
    state.window = nullptr;
    glfwTerminate();
}

}  // namespace orv
