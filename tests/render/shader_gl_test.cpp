/*
 * Compiles fixture shaders in a live GL context and checks both the resulting objects and the
 * exact text printed on the way. The Shader constructor reports progress and logs on stdout and
 * still creates a program when a stage fails, whereas compileShaderStage stays silent on success
 * and returns 0 after writing its errors to stderr. Each build runs inside captured, which returns
 * the two streams separately; the GL objects are queried afterwards, while they are still alive.
 */
#include "render/shader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "support/gl_test_environment.h"
#include "support/source_paths.h"

namespace orv {
namespace {

std::string fixture(const char* name) { return orv::test::testDir("render") + "/fixtures/" + name; }

struct Output {
    std::string out, err;
};

// Tests that expect a failure say so with expectFailures: the compiler's errors
// that come with it are collected rather than failing the test. What the driver
// remarks on its own (a warning, say) is no part of what the code printed.
template <typename Fn>
Output captured(Fn&& fn, bool expectFailures = false) {
    // GoogleTest allows one active capture per stream, so fn must not start its own. Both captures
    // are ended below before returning, which leaves the streams free for the next call.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    if (expectFailures) {
        // Scoped to this branch, so errors are expected only while fn runs and not in the queries
        // a test makes afterwards.
        const test::ExpectedGlErrors expected(test::GlErrorSource::ShaderCompiler);
        fn();
    } else {
        fn();
    }
    Output o;
    o.out = testing::internal::GetCapturedStdout();
    o.err = test::withoutGlDebugLines(testing::internal::GetCapturedStderr());
    return o;
}

bool linked(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

TEST(ShaderProgram, GoodSourcesLinkAndPrintProgressOnly) {
    const std::string vert = fixture("minimal.vert"), frag = fixture("minimal.frag");
    // Declared outside the lambda so that the program outlives the capture and can still be
    // queried.
    std::unique_ptr<Shader> shader;
    const Output o = captured([&] { shader = std::make_unique<Shader>(vert.c_str(), frag.c_str()); });
    EXPECT_EQ(o.out, "Compiling shader: " + vert + "\nCompiling shader: " + frag + "\nCreating program\n");
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(linked(shader->program.get()));

    // Both stages were detached and deleted.
    GLint attached = -1;
    // The count starts at -1, so a query that wrote nothing could not pass for zero attached
    // shaders.
    glGetProgramiv(shader->program.get(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 0);
}

TEST(ShaderProgram, GeneralProgramBuildsCleanly) {
    const std::string dir = orv::test::dataDir() + "/shaders/";
    std::unique_ptr<Shader> shader;
    const Output o = captured([&] {
        shader = std::make_unique<Shader>((dir + "general_shader.vert").c_str(), (dir + "general_shader.frag").c_str());
    });
    EXPECT_TRUE(linked(shader->program.get())) << o.out;
    // Leaving out the first letter matches both "Error" and "error" without lowering the case of
    // the log; the warning check below does the same.
    EXPECT_EQ(o.out.find("rror"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("arning"), std::string::npos) << o.out;
}

TEST(ShaderProgram, CompileLogFollowsItsStageAlsoOnSuccess) {
    const std::string vert = fixture("minimal.vert"), warn = fixture("warning.frag");
    std::unique_ptr<Shader> shader;
    const Output o = captured([&] { shader = std::make_unique<Shader>(vert.c_str(), warn.c_str()); });
    const std::string header = "Compiling shader: " + warn + "\n";
    const auto at = o.out.find(header);
    ASSERT_NE(at, std::string::npos) << o.out;
    const auto logStart = at + header.size();
    const auto creating = o.out.find("Creating program\n");
    // The log has to sit between the fragment header and the link message. If nothing was printed
    // there, creating would equal logStart and the strict comparison would fail.
    ASSERT_GT(creating, logStart) << "no log between the fragment header and the link: " << o.out;
    // The driver words its warnings freely, so only the extension name taken from the shader is
    // looked for.
    EXPECT_NE(o.out.substr(logStart, creating - logStart).find("GL_ORVENNA_not_an_extension"), std::string::npos)
        << o.out;
    EXPECT_TRUE(linked(shader->program.get()));
}

TEST(ShaderProgram, FailedCompileStillCreatesProgramAndPrintsBothLogs) {
    const std::string empty = fixture("empty.vert"), frag = fixture("minimal.frag");
    std::unique_ptr<Shader> shader;
    const Output o = captured([&] { shader = std::make_unique<Shader>(empty.c_str(), frag.c_str()); }, true);
    const std::string header = "Compiling shader: " + empty + "\n";
    // rfind with position 0 can match only at the start, which makes it a prefix test that does
    // not scan the whole text.
    ASSERT_EQ(o.out.rfind(header, 0), 0u) << o.out;
    const auto next = o.out.find("Compiling shader: " + frag);
    // The first header starts at 0, so a second header at exactly header.size() would mean that no
    // compile log came between them.
    EXPECT_GT(next, header.size()) << "compile log of the empty file missing: " << o.out;
    const auto creating = o.out.find("Creating program\n");
    ASSERT_NE(creating, std::string::npos);
    // "Creating program" and its newline take 17 characters, so any output beyond creating + 17 is
    // text printed after that line, here the link log.
    EXPECT_GT(o.out.size(), creating + 17) << "no link log after \"Creating program\"";
    EXPECT_NE(shader->program.get(), 0u);
    EXPECT_FALSE(linked(shader->program.get()));
}

TEST(ShaderProgram, UnreadableFileIsReportedWithTheSystemReasonAndTheBuildGoesOn) {
    const std::string missing = fixture("missing.vert"), frag = fixture("minimal.frag");
    std::unique_ptr<Shader> shader;
    const Output o = captured([&] { shader = std::make_unique<Shader>(missing.c_str(), frag.c_str()); }, true);
    // The whole of stderr is compared, so the read failure must be reported once and the compile
    // and link logs that follow must go to stdout.
    EXPECT_EQ(o.err, "Failed to read shader file: " + missing + ": No such file or directory\n");
    EXPECT_EQ(o.out.rfind("Compiling shader: " + missing + "\n", 0), 0u);
    EXPECT_NE(o.out.find("Creating program\n"), std::string::npos);
    EXPECT_FALSE(linked(shader->program.get()));
}

TEST(ShaderProgram, DestructorDeletesTheProgramTheShaderHolds) {
    const GLuint adopted = glCreateProgram();
    GLuint built = 0;
    {
        const Shader wrapper(adopted);
        EXPECT_EQ(wrapper.program.get(), adopted);
        const std::string vert = fixture("minimal.vert"), frag = fixture("minimal.frag");
        // The inner Shader dies when the lambda returns, so its program must be gone by the checks
        // below, while wrapper keeps the adopted one alive until the enclosing block ends.
        captured([&] {
            const Shader shader(vert.c_str(), frag.c_str());
            built = shader.program.get();
        });
        EXPECT_FALSE(glIsProgram(built));
        EXPECT_TRUE(glIsProgram(adopted));
    }
    EXPECT_FALSE(glIsProgram(adopted));
}

TEST(ShaderStage, CompilesSilentlyAndKeepsNoCarriageReturns) {
    for (const char* name : {"minimal.vert", "crlf_shader.vert"}) {
        const std::string path = fixture(name);
        GLuint stage = 0;
        const Output o = captured([&] { stage = compileShaderStage(path.c_str(), GL_VERTEX_SHADER); });
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
        ASSERT_NE(stage, 0u) << name;
        GLint type = 0, length = 0;
        glGetShaderiv(stage, GL_SHADER_TYPE, &type);
        glGetShaderiv(stage, GL_SHADER_SOURCE_LENGTH, &length);
        EXPECT_EQ(type, GL_VERTEX_SHADER);
        // GL_SHADER_SOURCE_LENGTH counts the terminating null, so the buffer has room for
        // everything glGetShaderSource writes.
        std::string source(static_cast<std::size_t>(length), '\0');
        glGetShaderSource(stage, length, nullptr, source.data());
        EXPECT_EQ(source.find('\r'), std::string::npos) << name;
        glDeleteShader(stage);
    }
}

TEST(ShaderStage, WarningsAreNotPrinted) {
    const std::string path = fixture("warning.frag");
    GLuint stage = 0;
    const Output o = captured([&] { stage = compileShaderStage(path.c_str(), GL_FRAGMENT_SHADER); });
    EXPECT_NE(stage, 0u);
    EXPECT_EQ(o.out + o.err, "");
    glDeleteShader(stage);
}

TEST(ShaderStage, FailuresReturnZeroWithTheirMessages) {
    const std::string missing = fixture("missing.frag"), broken = fixture("broken.frag");
    // Starts at 1 so that the zero checked below has to come from the call.
    GLuint stage = 1;
    Output o = captured([&] { stage = compileShaderStage(missing.c_str(), GL_FRAGMENT_SHADER); }, true);
    EXPECT_EQ(stage, 0u);
    // Reading and compiling each add a line, in that order. Only the prefix is compared, since
    // driver text may follow.
    EXPECT_EQ(o.err.rfind("Failed to open shader file: " + missing + "\nError compiling shader: " + missing + "\n", 0),
              0u)
        << o.err;

    o = captured([&] { stage = compileShaderStage(broken.c_str(), GL_FRAGMENT_SHADER); }, true);
    EXPECT_EQ(stage, 0u);
    const std::string header = "Error compiling shader: " + broken + "\n";
    EXPECT_EQ(o.err.rfind(header, 0), 0u) << o.err;
    EXPECT_NE(o.err.find("undeclared"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
}

}  // namespace
}  // namespace orv
