/*
 * Sends a material's colours and shininess to a shader program and binds its texture, if it has
 * one, for the draw that follows.
 */
#include "render/material.h"

#include <GL/glew.h>

#include "render/shader.h"
#include "render/texture.h"
#include "render/uniforms.h"

namespace orv {

void Material::upload(std::shared_ptr<Shader> shader) const {
    const std::uint32_t program = shader->program.get();
    setUniform(program, "material.ambient", ambient);
    setUniform(program, "material.diffuse", diffuse);
    setUniform(program, "material.specular", specular);
    setUniform(program, "material.shininess", shininess);
    if (texture) {
        setUniform(program, "use_texture", std::int32_t{1});
        // The unit is selected first because glBindTexture acts on whichever unit is active.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(texture->target, texture->texture.get());
    } else {
        // The bindings stay as they are: the shader does not sample.
        setUniform(program, "use_texture", std::int32_t{0});
    }
    // Sent with or without a texture, so the sampler names unit 0 in both cases.
    setUniform(program, "sampler", std::int32_t{0});
}

}  // namespace orv
