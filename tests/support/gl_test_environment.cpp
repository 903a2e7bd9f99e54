#include "support/gl_test_environment.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/window.h"

namespace orv::test {

namespace {

GLFWwindow* window = nullptr;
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
        orv::reportGlfwErrors();
        ASSERT_TRUE(glfwInit()) << "glfwInit failed (is DISPLAY set?)";
        orv::requestCoreContext();
        glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(256, 256, "gl test", nullptr, nullptr);
        ASSERT_NE(window, nullptr) << "no 4.6 core context (are the Mesa override variables set?)";
        glfwMakeContextCurrent(window);
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), GLEW_OK);
        glGetError();  // GLEW's probing can leave an error flag behind
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(onDebugMessage, nullptr);
    }

    void TearDown() override {
        if (window) glfwDestroyWindow(window);
        window = nullptr;
        // No glfwTerminate: it unloads the GL driver, and the driver's own caches
        // (filled by mipmap generation, for one) then look leaked to
        // LeakSanitizer once their owner's memory is unmapped. The process ends
        // right after this anyway.

    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

}  // namespace

GLFWwindow* glTestWindow() { return window; }

void beginExpectingGlErrors() {
    expectingErrors = true;
    expectedErrorCount = 0;
}

int endExpectingGlErrors() {
    expectingErrors = false;
    return expectedErrorCount;
}

}  // namespace orv::test
