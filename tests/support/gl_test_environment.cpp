#include "support/gl_test_environment.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "app/window.h"
#include "render/gl_debug.h"

namespace orv::test {

namespace {

WindowState window;
ExpectedGlErrors* innermost = nullptr;

void GLAPIENTRY onDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                               const GLchar* message, const void*) {
    const std::size_t size = length >= 0 ? static_cast<std::size_t>(length) : std::strlen(message);
    const std::string line = describeGlDebugMessage(source, type, severity, id, {message, size});
    if (type == GL_DEBUG_TYPE_ERROR || type == GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR) {
        // Synchronous output: this runs inside the offending call, on the test's
        // thread, so the failure lands on the test that made the call.
        if (!ExpectedGlErrors::collect(source, line)) ADD_FAILURE() << line;
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::ostringstream why;
        ASSERT_TRUE(openHiddenWindow(window, 256, 256, "gl test", why, /*debugContext=*/true))
            << why.str() << " (is DISPLAY set, and the Mesa override variables for 4.6?)";
        GLint flags = 0;
        glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
        ASSERT_NE(flags & GL_CONTEXT_FLAG_DEBUG_BIT, 0) << "no debug context: GL errors would pass unseen";
        watchGlDebugOutput();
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

void watchGlDebugOutput() {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // Faults count whatever severity the driver gives them; the other kinds keep
    // the driver's default filter, which leaves out the chatter.
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageCallback(onDebugMessage, nullptr);
}

ExpectedGlErrors::ExpectedGlErrors(GlErrorSource from) : from_(from), outer_(innermost) { innermost = this; }

ExpectedGlErrors::~ExpectedGlErrors() { innermost = outer_; }

bool ExpectedGlErrors::collect(unsigned source, const std::string& message) {
    if (innermost == nullptr) return false;
    if (innermost->from_ == GlErrorSource::ShaderCompiler && source != GL_DEBUG_SOURCE_SHADER_COMPILER) return false;
    innermost->messages_.push_back(message);
    return true;
}

std::string withoutGlDebugLines(const std::string& text) {
    std::istringstream lines(text);
    std::string kept, line;
    while (std::getline(lines, line)) {
        if (line.rfind("GL debug: ", 0) == 0) continue;
        kept += line;
        if (!lines.eof()) kept += '\n';
    }
    return kept;
}

}  // namespace orv::test

// The GL test programs' main: the hidden window exists before the first test.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new orv::test::GlEnvironment);
    return RUN_ALL_TESTS();
}
