// The tree's GL objects, apart from the scene's start-up and frame steps so that
// a program can build a tree without the demo's configuration.
#include <GL/glew.h>

#include "config/season_timeline.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "render/texture.h"
#include "trees/tree.h"
#include "trees/tree_assets.h"
#include "trees/tree_generator.h"
#include "trees/tree_scene.h"
#include "trees/tree_string.h"

namespace orv {

std::shared_ptr<Tree> loadTreeObjects() {
    auto leafShader = std::make_shared<Shader>(kTreeVertexShaderPath, kLeafFragmentShaderPath);
    auto branchShader = std::make_shared<Shader>(kTreeVertexShaderPath, kBranchFragmentShaderPath);
    auto branchMesh = std::make_shared<Mesh>(kBranchModelPath);
    auto leafMesh = std::make_shared<Mesh>(kLeafModelPath);
    auto bark = std::make_shared<Texture>(kBarkTexturePath, GL_TEXTURE_2D, GL_TEXTURE0, GL_RGB, GL_UNSIGNED_BYTE);
    auto blossom =
        std::make_shared<Texture>(kBlossomTexturePath, GL_TEXTURE_2D, GL_TEXTURE2, GL_RGBA, GL_UNSIGNED_BYTE);
    auto barkMaterial = std::make_shared<Material>(kBarkColours.ambient, kBarkColours.diffuse, kBarkColours.specular,
                                                   kBarkColours.shininess, std::move(bark));
    auto leafMaterial = std::make_shared<Material>(kLeafColours.ambient, kLeafColours.diffuse, kLeafColours.specular,
                                                   kLeafColours.shininess, std::move(blossom));
    return std::make_shared<Tree>(Vec3{0.0f, 0.0f, 0.0f}, kTreeRotationDegrees, Vec3{0.1f, 0.1f, 0.1f},
                                  std::move(branchMesh), std::move(leafMesh), std::move(branchShader),
                                  std::move(leafShader), std::move(barkMaterial), std::move(leafMaterial));
}

void swapLeavesOnce(Tree& tree, float time, float leafSwitch, const std::shared_ptr<Texture>& greenLeaves,
                    bool& swapped) {
    // Until the falling leaves have made the green texture there is nothing to
    // swap to; the swap then waits for a later frame.
    if (swapped || !greenLeaves || !(time > leafSwitch + static_cast<double>(kLeafSwapDelay))) return;
    tree.leafMaterial->texture = greenLeaves;  // releases the blossom texture
    swapped = true;
}

// The generator's part that touches the Tree (a GL instance); the walk itself
// is logic, in tree_generator.cpp.
void TreeGenerator::generate(std::shared_ptr<Tree> target) { generate(std::move(target), treeString); }

void TreeGenerator::place(Instance& target) const {
    target.position = {0.0f, treeYPos, 0.0f};
    target.scale = {treeScale, treeScale, treeScale};
}

void TreeGenerator::generate(std::shared_ptr<Tree> target, ModuleStringView modules, std::ostream& out) {
    tree = std::move(target);
    place(*tree);
    walk(tree->branchMatrices, tree->leafMatrices, modules, out);
    tree.reset();
}

}  // namespace orv
