/*
 * Copies a light list and its shadow settings into the uniforms of one shader program. Lights go
 * up in list order as numbered struct members, with the count sent ahead of them, and the shadow
 * values follow.
 */
#include "render/light.h"

#include <cstdio>

#include "render/shader.h"
#include "render/uniforms.h"

namespace orv {

void LightCollection::upload(std::shared_ptr<Shader> shader) const {
    const std::uint32_t program = shader->program.get();
    setUniform(program, "light_amount", static_cast<std::int32_t>(lights.size()));
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const Light& light = *lights[i];
        // Names built on the stack: the upload runs several times a frame.
        char name[48];
        // Each call overwrites the one buffer, so a returned name holds only until the next call.
        // For i = 2, "ambient" gives "light_group[2].ambient".
        const auto field = [&](const char* member) {
            std::snprintf(name, sizeof name, "light_group[%u].%s", static_cast<unsigned>(i), member);
            return name;
        };
        setUniform(program, field("ambient"), light.ambient);
        setUniform(program, field("diffuse"), light.diffuse);
        setUniform(program, field("specular"), light.specular);
        setUniform(program, field("position"), light.position);
        setUniform(program, field("spot_direction"), light.spot_direction);
        setUniform(program, field("spot_cos_cutoff"), light.spot_cos_cutoff);
        setUniform(program, field("spot_exponent"), light.spot_exponent);
        setUniform(program, field("light_type"), light.light_type);
    }
    setUniform(program, "shadow_strength", shadow.strength);
    // Strength is sent either way because the program keeps old uniform values: at 0 the matrix
    // and texel of an earlier upload stay behind.
    if (shadow.strength > 0.0f) {
        setUniform(program, "shadow_matrix", shadow.mapMatrix);
        setUniform(program, "shadow_texel", shadow.texelWorld);
    }
}

}  // namespace orv
