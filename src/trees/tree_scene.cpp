#include "trees/tree_scene.h"

#include <GL/glew.h>

#include "config/config.h"
#include "config/season_timeline.h"
#include "render/light.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/projection.h"
#include "render/shader.h"
#include "render/texture.h"
#include "trees/tree.h"
#include "trees/tree_generator.h"

namespace orv {

bool mainTreeLeavesSwapped = false;

void buildTreeScene(TreeScene& scene) {
    scene.leafShader =
        std::make_shared<Shader>("./shaders/general_instanced_shader.vert", "./shaders/general_alpha_shader.frag");
    scene.branchShader =
        std::make_shared<Shader>("./shaders/general_instanced_shader.vert", "./shaders/general_shader.frag");
    auto branchMesh = std::make_shared<Mesh>("./models/tree.obj");
    auto leafMesh = std::make_shared<Mesh>("./models/leaf.obj");
    auto bark = std::make_shared<Texture>("./textures/bark_small.jpg", GL_TEXTURE_2D, GL_TEXTURE0, GL_RGB,
                                          GL_UNSIGNED_BYTE);
    auto blossom = std::make_shared<Texture>("./textures/blossom.png", GL_TEXTURE_2D, GL_TEXTURE2, GL_RGBA,
                                             GL_UNSIGNED_BYTE);
    auto barkMaterial = std::make_shared<Material>(Vec3{0.2f, 0.2f, 0.2f}, Vec3{1.0f, 1.0f, 1.0f},
                                                   Vec3{0.01f, 0.01f, 0.01f}, 20.0f, std::move(bark));
    scene.leafMaterial = std::make_shared<Material>(Vec3{0.4f, 0.4f, 0.4f}, Vec3{1.0f, 1.0f, 1.0f},
                                                    Vec3{0.01f, 0.01f, 0.01f}, 20.0f, std::move(blossom));
    scene.mainTree = std::make_shared<Tree>(Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 180.0f, 0.0f}, Vec3{0.1f, 0.1f, 0.1f},
                                            std::move(branchMesh), std::move(leafMesh), scene.branchShader,
                                            scene.leafShader, std::move(barkMaterial), scene.leafMaterial);
    TreeGenerator(config.treeConfigPath).generate(scene.mainTree);
}

void swapLeavesOnce(Tree& tree, float time, float leafSwitch, const std::shared_ptr<Texture>& greenLeaves,
                    bool& swapped) {
    // Until the falling leaves have made the green texture there is nothing to
    // swap to; the swap then waits for a later frame.
    if (swapped || !greenLeaves || !(time > leafSwitch + static_cast<double>(kLeafSwapDelay))) return;
    tree.leafMaterial->texture = greenLeaves;  // releases the blossom texture
    swapped = true;
}

void drawMainTree(const TreeScene& scene, const std::shared_ptr<Texture>& greenLeaves, float time, Mat4 view,
                  std::shared_ptr<LightCollection> lights) {
    Tree& tree = *scene.mainTree;
    swapLeavesOnce(tree, time, config.leafSwitch, greenLeaves, mainTreeLeavesSwapped);
    const Mat4 projection = projectionMatrix;
    // Through the virtual draw, as for every instance.
    static_cast<Instance&>(tree).draw(view, projection, std::move(lights));
}

}  // namespace orv
