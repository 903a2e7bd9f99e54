#include "trees/tree_scene.h"

#include <GL/glew.h>

#include "app/globals.h"
#include "config/config.h"
#include "render/light.h"
#include "trees/tree.h"
#include "trees/tree_generator.h"

namespace orv {

bool mainTreeLeavesSwapped = false;

void buildTreeScene() {
    scene.mainTree = loadTreeObjects();
    scene.leafShader = scene.mainTree->leafShader;
    scene.branchShader = scene.mainTree->shader;
    scene.leafMaterial = scene.mainTree->leafMaterial;
    TreeGenerator(config.treeConfigPath).generate(scene.mainTree);
}

void drawMainTree(float time, Mat4 view, std::shared_ptr<LightCollection> lights) {
    Tree& tree = *scene.mainTree;
    swapLeavesOnce(tree, time, config.leafSwitch, scene.greenLeafTexture, mainTreeLeavesSwapped);
    const Mat4 projection = projectionMatrix;
    // Through the virtual draw, as for every instance.
    static_cast<Instance&>(tree).draw(view, projection, std::move(lights));
}

}  // namespace orv
