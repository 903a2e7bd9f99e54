#include "support/gl_test_environment.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/window.h"

namespace orv::test {

namespace {

WindowState window;
bool expectingErrors = false;
int expectedErrorCount = 0;

void GLAPIENTRY onDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                               const void*) {
    if (type != GL_DEBUG_TYPE_ERROR) return;
    if (expectingErrors) {
        ++expectedErrorCount;
        return;
    }
    ADD_FAILURE() << "GL error: " << std::string(message, static_cast<size_t>(length));
}

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::ostringstream why;
        ASSERT_TRUE(openHiddenWindow(window, 256, 256, "gl test", why, /*debugContext=*/true))
            << why.str() << " (is DISPLAY set, and the Mesa override variables for 4.6?)";
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(onDebugMessage, nullptr);
    }

    void TearDown() override {
        if (window.window) glfwDestroyWindow(window.window);
        window.window = nullptr;
        // No glfwTerminate: it unloads the GL driver, and the driver's own caches
        // (filled by mipmap generation, for one) then look leaked to
        // LeakSanitizer once their owner's memory is unmapped. The process ends
        // right after this anyway.
    }
};

}  // namespace

GLFWwindow* glTestWindow() { return window.window; }

void beginExpectingGlErrors() {
    expectingErrors = true;
    expectedErrorCount = 0;
}

int endExpectingGlErrors() {
    expectingErrors = false;
    return expectedErrorCount;
}

}  // namespace orv::test

// The GL test programs' main: the hidden window exists before the first test.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new orv::test::GlEnvironment);
    return RUN_ALL_TESTS();
}
