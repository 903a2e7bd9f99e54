#pragma once
#include <cstdint>

#include "render/gl_name.h"

namespace orv {

// One linked GL program, shared by every object drawn with it. Owns the program
// and deletes it once, when the last shared owner lets go.
struct Shader {
    GlName program;  // empty only if program creation failed

    // Builds and links a program from a vertex and a fragment file. Compile and
    // link logs go to standard output, also after success. Never throws: a file
    // that cannot be read is reported on standard error and compiled as empty
    // source, so its compile log follows.
    Shader(const char* vertexPath, const char* fragmentPath);
    // Takes over an already linked program; no GL call.
    explicit Shader(std::uint32_t linkedProgram);

    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
};

// Compiles one stage (GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER,
// GL_COMPUTE_SHADER) from a text file. Returns the shader name, or 0 after
// writing "Error compiling shader: <path>" and the log on standard error.
std::uint32_t compileShaderStage(const char* path, std::uint32_t stageType);

// Whether program is a name that linked: 0, a failed link or a program never
// linked (a stage failed to compile) cannot draw without a GL error.
bool programLinked(std::uint32_t program);

// Links a program whose stages the caller has attached. On failure writes
// failureHeader, a line end, the link log and a line end on standard error.
// Returns whether the link succeeded.
bool linkShaderProgram(std::uint32_t program, const char* failureHeader);

}  // namespace orv
