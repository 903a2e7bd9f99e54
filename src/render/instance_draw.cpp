#include <GL/glew.h>

#include "render/instance.h"
#include "render/light.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "render/uniforms.h"

namespace orv {

void Instance::draw(Mat4 view, Mat4 projection, std::shared_ptr<LightCollection> lights) {
    glEnable(GL_DEPTH_TEST);
    glUseProgram(shader->program.get());
    setUniform(shader->program.get(), "ModelMatrix", modelMatrix());
    setUniform(shader->program.get(), "ViewMatrix", view);
    setUniform(shader->program.get(), "ProjectionMatrix", projection);
    setUniform(shader->program.get(), "NormalMatrix", normalMatrix());
    material->upload(shader);
    lights->upload(shader);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Back faces culled, counter-clockwise front faces (GL defaults).
    glEnable(GL_CULL_FACE);
    // A mesh whose file could not be opened has no vertex array; a core context
    // rejects any draw without one, even of zero indices.
    if (mesh->vertexArray) {
        glBindVertexArray(mesh->vertexArray.get());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->indexCount), GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    // Depth test and blending stay on; the program stays current.
}

}  // namespace orv
