/*
 * Turns shader files into GL programs by two routes. The constructor reads, compiles, links and
 * prints logs itself, and carries on after a failed stage. The free functions split that work for
 * programs with other stages: compileShaderStage gives a stage name or 0, the caller attaches it,
 * and linkShaderProgram links and reports. programLinked asks GL for the outcome later, whichever
 * route built the program.
 */
#include "render/shader.h"

#include <GL/glew.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "render/shader_files.h"

namespace orv {

namespace {

std::string readOrReport(const char* path) {
    try {
        return readFileContents(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Failed to read shader file: %s\n", e.what());
        return {};
    }
}

// The driver may return a log after success too (warnings); print it whenever
// there is one.
void printLogIfAny(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 0) return;
    // One zero byte beyond the reported length keeps the text terminated whatever the driver
    // writes: a length of 20 gives 21 bytes.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    std::printf("%s\n", log.data());
}

void compileAndLog(GLuint stage, const char* path, const std::string& source) {
    std::printf("Compiling shader: %s\n", path);
    const char* text = source.c_str();
    // The null length array tells GL that the text ends at its zero byte. GL copies the source in
    // this call, so the string need not outlive it.
    glShaderSource(stage, 1, &text, nullptr);
    glCompileShader(stage);
    GLint status = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &status);  // the log is the only report
    printLogIfAny(stage, false);
}

}  // namespace

Shader::Shader(const char* vertexPath, const char* fragmentPath) {
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    const std::string vertexSource = readOrReport(vertexPath);
    const std::string fragmentSource = readOrReport(fragmentPath);

    compileAndLog(vertex, vertexPath, vertexSource);
    compileAndLog(fragment, fragmentPath, fragmentSource);

    std::printf("Creating program\n");
    program = ownGlProgram(glCreateProgram());
    const GLuint name = program.get();
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    glLinkProgram(name);
    GLint status = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &status);
    printLogIfAny(name, true);

    // The linked program keeps its own executable, so the stages can go. Detaching comes first
    // because a deleted stage that is still attached is only marked for deletion.
    glDetachShader(name, vertex);
    glDetachShader(name, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

Shader::Shader(std::uint32_t linkedProgram) : program(ownGlProgram(linkedProgram)) {}

// A file that cannot be opened arrives as empty text and is still compiled. On success the caller
// owns the returned stage.
std::uint32_t compileShaderStage(const char* path, std::uint32_t stageType) {
    const std::string source = loadShaderSource(path);
    const GLuint stage = glCreateShader(stageType);
    const char* text = source.c_str();
    glShaderSource(stage, 1, &text, nullptr);
    glCompileShader(stage);
    GLint status = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE) {
        // Holds 511 characters and the terminator; GL cuts a longer log to fit.
        char log[512] = {};
        glGetShaderInfoLog(stage, sizeof log, nullptr, log);
        std::fprintf(stderr, "Error compiling shader: %s\n%s\n", path, log);
        // Deleted here, so a caller that gets 0 has nothing to release.
        glDeleteShader(stage);
        return 0;
    }
    return stage;
}

bool linkShaderProgram(std::uint32_t program, const char* failureHeader) {
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_FALSE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "%s\n%s\n", failureHeader, log);
    }
    return linked == GL_TRUE;
}

bool programLinked(std::uint32_t program) {
    // 0 never names a program, and querying it would raise a GL error.
    if (program == 0) return false;
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

}  // namespace orv
