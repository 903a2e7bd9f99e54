#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "render/gl_name.h"
#include "render/light.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "render/uniforms.h"
#include "trees/instance_matrices.h"
#include "trees/tree.h"

namespace orv {

namespace {

// The instanced vertex stages read their instance matrices from this storage binding.
constexpr GLuint kInstanceMatrixBinding = 3;

struct PassMatrices {
    Mat4 model;
    Mat4 normal;
    Mat4 view;
    Mat4 projection;
};

// One instanced pass of the tree with its program, material and lights.
void drawPass(const std::shared_ptr<Shader>& shader, const std::shared_ptr<Material>& material, const Mesh& mesh,
              const std::vector<Mat4>& instances, const PassMatrices& m,
              const std::shared_ptr<LightCollection>& lights) {
    const GLuint program = shader->program.get();
    glUseProgram(program);
    setUniform(program, "ModelMatrix", m.model);
    setUniform(program, "ViewMatrix", m.view);
    setUniform(program, "ProjectionMatrix", m.projection);
    setUniform(program, "NormalMatrix", m.normal);
    lights->upload(shader);
    material->upload(shader);
    drawInstances(mesh, instances);
}

}  // namespace

void drawInstances(const Mesh& mesh, const std::vector<Mat4>& instances) {
    if (mesh.vertexArray) glBindVertexArray(mesh.vertexArray.get());

    static_assert(sizeof(Mat4) == 64, "instance matrices are uploaded as tightly packed 16-float columns");
    GlName buffer = makeGlBuffer();
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer.get());
    // An empty list gives a zero-size store, which GL accepts.
    glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Mat4)),
                 instances.data(), GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kInstanceMatrixBinding, buffer.get());

    // A mesh whose file could not be opened has no vertex array; a core context
    // rejects any draw without one, even of zero instances.
    if (mesh.vertexArray) {
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instances.size()));
    }

    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    buffer.reset();  // also clears the binding point
    glBindVertexArray(0);
}

void Tree::draw(Mat4 view, Mat4 projection, std::shared_ptr<LightCollection> lights) {
    glEnable(GL_DEPTH_TEST);
    const PassMatrices m{modelMatrix(), normalMatrix(), view, projection};

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    {
        const ScopedPass measured(passProbe, Pass::Branches);
        drawPass(shader, material, *mesh, branchMatrices, m, lights);
    }

    // Leaves are single quads seen from both sides.
    glDisable(GL_CULL_FACE);
    const ScopedPass measured(passProbe, Pass::Leaves);
    glUseProgram(leafShader->program.get());
    setUniform(leafShader->program.get(), "coverage_from_alpha", std::int32_t{coverageFromAlpha ? 1 : 0});
    drawPass(leafShader, leafMaterial, *leafMesh, leafMatrices, m, lights);
    // Depth test and blending stay on; the leaf program stays current.
}

}  // namespace orv
