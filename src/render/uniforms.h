#pragma once
// Uniform sets on the current program. Every set looks its location up by name
// and does not check it: a name the program does not declare gives -1, which GL
// ignores silently. Names are plain C strings, so a set costs no allocation.
#include <array>
#include <cstdint>

#include "render/matrix.h"

namespace orv {

void setUniform(std::uint32_t program, const char* name, Vec3 value);
void setUniform(std::uint32_t program, const char* name, float value);
void setUniform(std::uint32_t program, const char* name, std::int32_t value);
void setUniform(std::uint32_t program, const char* name, std::uint32_t value);
// vec2 and vec4 uniforms.
void setUniform(std::uint32_t program, const char* name, const std::array<float, 2>& value);
void setUniform(std::uint32_t program, const char* name, const std::array<float, 4>& value);
// Column-major, not transposed.
void setUniform(std::uint32_t program, const char* name, const Mat4& value);

}  // namespace orv
