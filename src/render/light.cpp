#include "render/light.h"

#include <string>

#include "render/shader.h"
#include "render/uniforms.h"

namespace orv {

void LightCollection::upload(std::shared_ptr<Shader> shader) const {
    const std::uint32_t program = shader->program.get();
    setUniform(program, "light_amount", static_cast<std::int32_t>(lights.size()));
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const Light& light = *lights[i];
        const std::string prefix = "light_group[" + std::to_string(i);
        setUniform(program, prefix + "].ambient", light.ambient);
        setUniform(program, prefix + "].diffuse", light.diffuse);
        setUniform(program, prefix + "].specular", light.specular);
        setUniform(program, prefix + "].position", light.position);
        setUniform(program, prefix + "].spot_direction", light.spot_direction);
        setUniform(program, prefix + "].spot_cos_cutoff", light.spot_cos_cutoff);
        setUniform(program, prefix + "].spot_exponent", light.spot_exponent);
        setUniform(program, prefix + "].light_type", light.light_type);
    }
}

}  // namespace orv
