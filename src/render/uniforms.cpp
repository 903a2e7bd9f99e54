/*
 * Each overload turns the name into a location in program and passes the value to the matching
 * glUniform call, which writes to the program in use, so program has to be current at the call.
 */
#include "render/uniforms.h"

#include <GL/glew.h>

namespace orv {

void setUniform(std::uint32_t program, const char* name, Vec3 value) {
    glUniform3f(glGetUniformLocation(program, name), value.x, value.y, value.z);
}

void setUniform(std::uint32_t program, const char* name, float value) {
    glUniform1f(glGetUniformLocation(program, name), value);
}

void setUniform(std::uint32_t program, const char* name, std::int32_t value) {
    glUniform1i(glGetUniformLocation(program, name), value);
}

// GL refuses glUniform1ui for an int or sampler uniform, so the argument's C++ type has to match
// the shader's declaration.
void setUniform(std::uint32_t program, const char* name, std::uint32_t value) {
    glUniform1ui(glGetUniformLocation(program, name), value);
}

void setUniform(std::uint32_t program, const char* name, const std::array<float, 2>& value) {
    glUniform2f(glGetUniformLocation(program, name), value[0], value[1]);
}

void setUniform(std::uint32_t program, const char* name, const std::array<float, 4>& value) {
    glUniform4f(glGetUniformLocation(program, name), value[0], value[1], value[2], value[3]);
}

void setUniform(std::uint32_t program, const char* name, const Mat4& value) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, value.data());
}

}  // namespace orv
