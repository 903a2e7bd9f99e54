#pragma once
// GL tests run on the real driver: one hidden 4.6 core window with a debug
// context per test program, created before the first test by the main this
// library gives each GL test program. The driver's debug output comes during
// the GL call that caused it: an error or undefined behaviour fails the running
// test with the driver's message; any other message (performance, portability,
// ...) is printed on standard error.
#include <string>
#include <vector>

struct GLFWwindow;

namespace orv::test {

// The hidden window of this test program (current on the main thread).
GLFWwindow* glTestWindow();

// Installs the environment's debug callback on the current context: done once
// before the first test; a test that installs a callback of its own puts this
// one back with it.
void watchGlDebugOutput();

// Where the errors a test expects come from. A test that feeds a broken shader
// expects the compiler's errors only: an API error beside them (a name 0
// attached, say) still fails it.
enum class GlErrorSource { Any, ShaderCompiler };

// While it lives, the errors and undefined behaviour the driver reports from
// the given source are collected here instead of failing the test: for the
// tests that provoke them on purpose. They can then check what the driver said.
// Scopes nest; the innermost decides.
class ExpectedGlErrors {
public:
    explicit ExpectedGlErrors(GlErrorSource from);
    ~ExpectedGlErrors();
    ExpectedGlErrors(const ExpectedGlErrors&) = delete;
    ExpectedGlErrors& operator=(const ExpectedGlErrors&) = delete;

    int count() const { return static_cast<int>(messages_.size()); }
    // One line per message, as describeGlDebugMessage writes it.
    const std::vector<std::string>& messages() const { return messages_; }

    // Hands a message from the given GL_DEBUG_SOURCE_* to the innermost scope;
    // false when none is open or it expects another source.
    static bool collect(unsigned source, const std::string& message);

private:
    GlErrorSource from_;
    std::vector<std::string> messages_;
    ExpectedGlErrors* outer_;
};

// The text without the lines the environment printed for the driver's
// messages: for tests that compare what the code under test wrote on standard
// error, where a driver may add its remarks (a shader compiler's warning).
std::string withoutGlDebugLines(const std::string& text);

}  // namespace orv::test
