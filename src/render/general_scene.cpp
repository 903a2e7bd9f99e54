/*
 * Fills the caller's scene with one textured sphere: shader and texture are stored in the scene
 * first, then passed on with the mesh and material to the instance that ties them together. The
 * asset paths are relative, so they depend on the working directory.
 */
#include <GL/glew.h>

#include <memory>

#include "render/instance.h"
#include "render/material.h"
#include "render/scene_setup.h"
#include "render/shader.h"
#include "render/sphere.h"
#include "render/texture.h"

namespace orv {

void buildGeneralScene(GeneralScene& scene) {
    scene.generalShader = std::make_shared<Shader>("./shaders/general_shader.vert", "./shaders/general_shader.frag");
    auto sphereMesh = std::make_shared<sphere>(5.0f, 64, 64);
    // Must be set before the material below, which is built from this same pointer; the scene
    // keeps its own share of the texture.
    scene.sphereTexture =
        std::make_shared<Texture>("./textures/8k_mars_smaller.jpg", GL_TEXTURE_2D, GL_TEXTURE0, GL_RGB, GL_UNSIGNED_BYTE);
    auto sphereMaterial = std::make_shared<Material>(Vec3{0.05f, 0.05f, 0.05f}, Vec3{1.0f, 1.0f, 1.0f},
                                                     Vec3{0.1f, 0.1f, 0.1f}, 20.0f, scene.sphereTexture);
    // The negative x scale turns the generator's clockwise outside faces into
    // front faces (and mirrors the texture horizontally).
    scene.sphereInstance = std::make_shared<Instance>(Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f},
                                                      Vec3{-3.0f, 3.0f, 3.0f}, std::move(sphereMesh),
                                                      scene.generalShader, std::move(sphereMaterial));
}

}  // namespace orv
