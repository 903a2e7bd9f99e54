/*
 * Supplies the tree's part of the shadow pass: a world-space sphere around it, and a depth draw of
 * its branches and leaves. Both take the tree's model matrix and its two matrix lists, so bound
 * and shadow follow the same placement.
 */
#include "trees/tree_shadow.h"

#include <GL/glew.h>

#include <cstdint>

#include "render/material.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "render/texture.h"
#include "render/uniforms.h"
#include "trees/instance_matrices.h"
#include "trees/tree.h"

namespace orv {

BoundingSphere treeBound(const Tree& tree) {
    const Mat4 model = tree.modelMatrix();
    return enclose(instancesBound(tree.branchMatrices, tree.mesh->boundingRadius, model),
                   instancesBound(tree.leafMatrices, tree.leafMesh->boundingRadius, model));
}

void drawTreeDepth(const Tree& tree, const Shader& depthProgram, const Mat4& lightViewProjection) {
    const GLuint program = depthProgram.program.get();
    // Without a linked program, return before any GL state is touched.
    if (program == 0) return;
    glUseProgram(program);
    setUniform(program, "ModelMatrix", tree.modelMatrix());
    setUniform(program, "LightMatrix", lightViewProjection);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces of every branch and leaf cast; the offset keeps a lit surface
    // off its own depth where the light grazes it.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);

    setUniform(program, "use_texture", std::int32_t{0});
    drawInstances(*tree.mesh, tree.branchMatrices);

    const Texture* leafTexture = tree.leafMaterial->texture.get();
    // Leaves without a texture are drawn with their whole mesh shape.
    setUniform(program, "use_texture", std::int32_t{leafTexture != nullptr ? 1 : 0});
    setUniform(program, "sampler", std::int32_t{0});
    if (leafTexture != nullptr) {
        // Unit 0 matches the sampler value set above.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, leafTexture->texture.get());
    }
    drawInstances(*tree.leafMesh, tree.leafMatrices);

    // Offset goes off and blending on again; face culling stays disabled and the depth settings
    // stay as set here.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
}

}  // namespace orv
