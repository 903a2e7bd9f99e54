/*
 * Checks the GL context the tests run in, and what becomes of a debug message raised in it: a
 * failed test, an entry in a scope that expects it, or a line on standard error. Messages come
 * from deliberate bad calls, a broken shader, or text inserted under a chosen type. Debug output
 * is synchronous, so a message's effect is there as soon as the call returns. GL also keeps an
 * error flag until it is read, so the tests read it after their bad calls to leave none behind for
 * later code.
 */
#include <GL/glew.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "render/gl_debug.h"
#include "support/gl_test_environment.h"

namespace {

using orv::test::ExpectedGlErrors;
using orv::test::GlErrorSource;

TEST(GlContext, IsFourSixCoreWithDebugOutput) {
    GLint major = 0, minor = 0, profile = 0, flags = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    // Major and minor are folded into one number: 4 * 10 + 6 = 46.
    EXPECT_EQ(major * 10 + minor, 46);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_TRUE(flags & GL_CONTEXT_FLAG_DEBUG_BIT);
    // Synchronous output runs the callback inside the faulty call and on its thread. Without it a
    // message could arrive after report() has stopped listening, or in a later test.
    EXPECT_TRUE(glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
}

// The failures a GL call reports while it runs, and what it printed on
// standard error meanwhile.
struct Reported {
    ::testing::TestPartResultArray failures;
    std::string err;
};

// Runs fn with both outlets diverted: gtest failures go into r.failures instead of failing the
// running test, and standard error goes into r.err. The inner block ends the interception first,
// so the assertions that callers make afterwards count as usual.
template <typename Fn>
void report(Reported& r, Fn&& fn) {
    testing::internal::CaptureStderr();
    {
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &r.failures);
        fn();
    }
    r.err = testing::internal::GetCapturedStderr();
}

void insertMessage(GLenum type, const std::string& text) {
    // The source, the id 7 and the high severity reappear in the lines the tests expect, so the
    // two must change together.
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, type, 7, GL_DEBUG_SEVERITY_HIGH, static_cast<GLsizei>(text.size()),
                         text.c_str());
}

TEST(GlDebugOutput, FaultsFailTheTestThatCausedThemAndTheRestIsPrinted) {
    struct Case {
        GLenum type;
        const char* name;
        bool fails;
    };
    const Case cases[] = {
        {GL_DEBUG_TYPE_ERROR, "ERROR", true},
        {GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "UNDEFINED_BEHAVIOR", true},
        {GL_DEBUG_TYPE_PERFORMANCE, "PERFORMANCE", false},
        {GL_DEBUG_TYPE_PORTABILITY, "PORTABILITY", false},
        {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "DEPRECATED_BEHAVIOR", false},
        {GL_DEBUG_TYPE_OTHER, "OTHER", false},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("inserted ") + c.name;
        const std::string line =
            std::string("GL debug: source=APPLICATION type=") + c.name + " severity=HIGH id=7: " + text;
        Reported r;
        report(r, [&] { insertMessage(c.type, text); });
        if (c.fails) {
            // ASSERT, because reading result 0 of an empty array would abort the whole program.
            ASSERT_EQ(r.failures.size(), 1) << c.name;
            EXPECT_TRUE(r.failures.GetTestPartResult(0).nonfatally_failed());
            EXPECT_NE(std::string(r.failures.GetTestPartResult(0).message()).find(line), std::string::npos)
                << r.failures.GetTestPartResult(0).message();
            // A fault is reported once, as a failure, and not printed as well.
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.failures.size(), 0) << c.name;
            EXPECT_EQ(r.err, line + "\n");
        }
    }
}

TEST(GlDebugOutput, ADriverErrorFailsDuringTheCallWithTheDriversWords) {
    Reported r;
    // 0xDEAD is no buffer target, so the driver raises GL_INVALID_ENUM.
    report(r, [] { glBindBuffer(0xDEAD, 0); });
    glGetError();
    ASSERT_EQ(r.failures.size(), 1);
    const std::string message = r.failures.GetTestPartResult(0).message();
    EXPECT_NE(message.find("source=API type=ERROR"), std::string::npos) << message;
    EXPECT_NE(message.find("glBindBuffer"), std::string::npos) << message;
}

// An error a scope did not collect would fail this test.
TEST(GlDebugOutput, ExpectedErrorsAreCollectedByTheInnermostScopeOnly) {
    {
        const ExpectedGlErrors outer(GlErrorSource::Any);
        glEnable(0xDEAD);
        {
            const ExpectedGlErrors inner(GlErrorSource::Any);
            glBindBuffer(0xDEAD, 0);
            insertMessage(GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "inserted");
            // Undefined behaviour is collected as well as the API error, hence two.
            EXPECT_EQ(inner.count(), 2);
        }
        // Still one, from glEnable: the inner scope's two messages did not reach the outer one.
        ASSERT_EQ(outer.count(), 1);
        EXPECT_NE(outer.messages()[0].find("glEnable"), std::string::npos) << outer.messages()[0];
    }
    glGetError();
    // The scopes are gone: errors fail again.
    EXPECT_NONFATAL_FAILURE(glEnable(0xDEAD), "type=ERROR");
    glGetError();
}

TEST(GlDebugOutput, AScopeForCompilerErrorsLetsNoApiErrorThrough) {
    const ExpectedGlErrors compiler(GlErrorSource::ShaderCompiler);
    const GLuint stage = glCreateShader(GL_FRAGMENT_SHADER);
    const char* source = "#version 460 core\nnot glsl\n";
    glShaderSource(stage, 1, &source, nullptr);
    glCompileShader(stage);
    glDeleteShader(stage);
    // At least one, since a driver may split its report of a failed compile into several messages.
    ASSERT_GE(compiler.count(), 1) << "the driver reports the failed compile";
    EXPECT_NE(compiler.messages()[0].find("source=SHADER_COMPILER type=ERROR"), std::string::npos)
        << compiler.messages()[0];

    // The compiler scope is still open here, yet the API error passes it by and fails as usual.
    EXPECT_NONFATAL_FAILURE(glAttachShader(0, 0), "glAttachShader");
    glGetError();
}

// The demo's glDebug=1 and the capture tool's --gl-debug: the driver's message
// on standard error as one line.
TEST(GlDebugOutput, PrintingPutsEachMessageOnOneLineOfStandardError) {
    testing::internal::CaptureStderr();
    orv::printGlDebugMessages();
    glBindBuffer(0xDEAD, 0);
    insertMessage(GL_DEBUG_TYPE_OTHER, "first line\nsecond line\n");
    const std::string err = testing::internal::GetCapturedStderr();
    // Puts the failing handler back before any assertion can leave the test; otherwise later tests
    // would print their GL errors instead of failing on them.
    orv::test::watchGlDebugOutput();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));

    const auto lineBreak = err.find('\n');
    ASSERT_NE(lineBreak, std::string::npos) << err;
    const std::string first = err.substr(0, lineBreak);
    // rfind from position 0 tests for a prefix. It stops at "id=" because the number is the
    // driver's own choice.
    EXPECT_EQ(first.rfind("GL debug: source=API type=ERROR severity=HIGH id=", 0), 0u) << err;
    EXPECT_NE(first.find("glBindBuffer"), std::string::npos) << err;
    // The inner line break becomes " | " and the trailing one is dropped, so one message stays one
    // line.
    EXPECT_EQ(err.substr(lineBreak + 1),
              "GL debug: source=APPLICATION type=OTHER severity=HIGH id=7: first line | second line\n");
}

}  // namespace
