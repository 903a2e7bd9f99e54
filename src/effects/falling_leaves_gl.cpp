// The GL side of the falling leaves: start-up, buffers, program, upload, draw.
#include <GL/glew.h>

#include <cstddef>
#include <cstdio>
#include <vector>

#include "config/config.h"
#include "effects/falling_leaves.h"
#include "render/light.h"
#include "render/material.h"
#include "render/shader.h"
#include "render/texture.h"
#include "render/uniforms.h"

namespace orv {

namespace {

// Triangle-strip order.
constexpr float kLeafCorners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
// Units 1 and 2 match the GL_TEXTURE1 and GL_TEXTURE2 that setupFallingLeaves passes to the green
// leaf and blossom textures. Unit 0 stays free for the other draws.
constexpr GLint kLeafTextureUnit = 1;
constexpr GLint kPetalTextureUnit = 2;

// Works on whatever is bound at the time of the call: the pointer is recorded in the bound vertex
// array and refers to the buffer on GL_ARRAY_BUFFER, so the caller binds both first. With a buffer
// bound, the pointer argument is read as a byte offset, hence the cast.
void instanceAttribute(GLuint location, GLint components, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(LeafInstance),
                          reinterpret_cast<const void*>(offset));
    // Divisor 1 advances the attribute once per instance, so all four corners of a quad read the
    // same LeafInstance.
    glVertexAttribDivisor(location, 1);
}

}  // namespace

// Existing GL names are reused, but the storage is specified afresh, so a repeated call discards
// the instance data. count must already have its final value, because it sizes the instance
// buffer.
void FallingLeaves::createBuffers() {
    if (!vertexArray) vertexArray = makeGlVertexArray();
    if (!quadBuffer) quadBuffer = makeGlBuffer();
    if (!instanceBuffer) instanceBuffer = makeGlBuffer();
    glBindVertexArray(vertexArray.get());

    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof kLeafCorners, kLeafCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Attribute 0 keeps the default divisor of 0 and so steps per vertex, through the four corners
    // of each quad.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.get());
    // Passing nullptr reserves the space and leaves its contents undefined until something is
    // uploaded. uploadInstances writes the same count * sizeof(LeafInstance) bytes, so a larger
    // count later needs a new createBuffers call first.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(LeafInstance)), nullptr, GL_DYNAMIC_DRAW);
    instanceAttribute(1, 3, offsetof(LeafInstance, position));
    instanceAttribute(2, 1, offsetof(LeafInstance, size));
    instanceAttribute(3, 1, offsetof(LeafInstance, rotation));
    instanceAttribute(4, 1, offsetof(LeafInstance, opacity));

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Leaves its outcome in program and programLinked, which draw checks before it touches any GL
// state. A failed compile returns before either is assigned.
void FallingLeaves::createProgram() {
    // Both stages are compiled before either result is looked at, so both
    // report their errors.
    const GLuint vertex = compileShaderStage("./shaders/leaves.vert", GL_VERTEX_SHADER);
    const GLuint fragment = compileShaderStage("./shaders/leaves.frag", GL_FRAGMENT_SHADER);
    if (vertex == 0 || fragment == 0) {
        std::fputs("Failed to compile leaves shaders.\n", stderr);
        // The stage that did compile will not be attached to a program, so it has to be deleted
        // here.
        if (vertex != 0) glDeleteShader(vertex);
        if (fragment != 0) glDeleteShader(fragment);
        return;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    programLinked = linkShaderProgram(program, "Error linking the leaves render program:");
    glDeleteShader(vertex);  // flagged only: they stay attached to the program
    glDeleteShader(fragment);
    shader = std::make_shared<Shader>(program);
}

// Replaces the whole buffer in one write, so instances must hold at least count records. The
// vertex array need not be bound: it already refers to this buffer by name, and only the contents
// change.
void FallingLeaves::uploadInstances() const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.get());
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(LeafInstance)), instances.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Blending is switched off at the end rather than restored, so a caller that had it enabled must
// enable it again.
void FallingLeaves::draw(const Mat4& view, const Mat4& projection, Vec3 cameraPosition,
                         const std::shared_ptr<LightCollection>& lights) const {
    if (!active || program == 0 || !programLinked) return;
    glEnable(GL_BLEND);
    // A fragment with alpha 0.25 adds a quarter of its own colour and keeps three quarters of what
    // is behind it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(program);
    // Uniform values stay in the program between draws, so with no material, or no lights below,
    // the leaves are drawn with the values set last.
    if (material) {
        setUniform(program, "material.ambient", material->ambient);
        setUniform(program, "material.diffuse", material->diffuse);
        setUniform(program, "material.specular", material->specular);
        setUniform(program, "material.shininess", material->shininess);
    }
    if (lights) lights->upload(shader);

    setUniform(program, "viewMatrix", view);
    setUniform(program, "projectionMatrix", projection);
    setUniform(program, "cameraPosition", cameraPosition);
    setUniform(program, "uTintColor", std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f});
    setUniform(program, "uTexMix", texMix());

    // glActiveTexture takes the enum GL_TEXTURE0 + 1, while the sampler uniform takes the bare
    // unit index 1.
    glActiveTexture(GL_TEXTURE0 + kLeafTextureUnit);
    glBindTexture(GL_TEXTURE_2D, leafTexture);
    setUniform(program, "leafTexture", kLeafTextureUnit);
    glActiveTexture(GL_TEXTURE0 + kPetalTextureUnit);
    glBindTexture(GL_TEXTURE_2D, petalTexture);
    setUniform(program, "petalTexture", kPetalTextureUnit);
    // Every other draw binds on unit 0 and expects to find it active.
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(vertexArray.get());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    // Depth testing stays as the frame loop set it; the quads are not sorted.
}

// Needs a current GL context. The blossom texture is loaded first because the material is built
// from it; it later doubles as the petal texture.
void setupFallingLeaves(FallingLeavesScene& scene) {
    scene.fallingLeavesBlossomTexture =
        std::make_shared<Texture>("./textures/blossom.png", GL_TEXTURE_2D, GL_TEXTURE2, GL_RGBA, GL_UNSIGNED_BYTE);
    scene.fallingLeavesMaterial =
        std::make_shared<Material>(Vec3{0.4f, 0.4f, 0.4f}, Vec3{1.0f, 1.0f, 1.0f}, Vec3{0.01f, 0.01f, 0.01f},
                                   20.0f, scene.fallingLeavesBlossomTexture);

    // The system lives to the end of the process. Only a repeated set-up (tests)
    // replaces it; the old one's GL objects go with it.
    delete fallingLeaves;
    fallingLeaves = new FallingLeaves(scene.fallingLeavesMaterial);
    FallingLeaves& leaves = *fallingLeaves;
    leaves.start(config.leafSwitch);
    leaves.createBuffers();
    leaves.createProgram();

    // Every instance starts with size 0: nothing shows before the first update.
    const std::vector<LeafInstance> zeros(leaves.count);
    // createBuffers left this storage undefined, so a draw before the first upload would otherwise
    // read arbitrary records.
    glBindBuffer(GL_ARRAY_BUFFER, leaves.instanceBuffer.get());
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(leaves.count * sizeof(LeafInstance)), zeros.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    scene.greenLeafTexture =
        std::make_shared<Texture>("./textures/green_leaf_s.png", GL_TEXTURE_2D, GL_TEXTURE1, GL_RGBA, GL_UNSIGNED_BYTE);

    leaves.leafTexture = scene.greenLeafTexture->texture.get();
    leaves.petalTexture = scene.fallingLeavesBlossomTexture->texture.get();
    // draw uses only the raw texture names copied above. Holding the owners as well keeps the
    // Texture objects alive for as long as the system, even if the scene lets go of its own
    // references.
    leaves.leafTextureOwner = scene.greenLeafTexture;
    leaves.petalTextureOwner = scene.fallingLeavesBlossomTexture;
}

void updateFallingLeaves(float dt) {
    // The upload is skipped when step returns false, which leaves the previous instances in the
    // buffer.
    if (fallingLeaves && fallingLeaves->step(dt)) fallingLeaves->uploadInstances();
}

// Runs many steps at the cost of one upload: 60 frames make 60 steps and a single buffer write.
// The results of step are ignored, so the upload happens even if each of them returned false.
void advanceFallingLeaves(float dt, int frames) {
    if (!fallingLeaves || frames <= 0) return;
    for (int k = 0; k < frames; ++k) fallingLeaves->step(dt);
    fallingLeaves->uploadInstances();
}

void drawFallingLeaves(const Mat4& view, const Mat4& projection, Vec3 cameraPosition,
                       std::shared_ptr<LightCollection> lights) {
    if (fallingLeaves) fallingLeaves->draw(view, projection, cameraPosition, lights);
}

}  // namespace orv
