/*
 * Builds the scene's one tree at start-up, then swaps its leaves and draws it frame by frame.
 * buildTreeScene comes first, because the frame steps dereference scene.mainTree.
 */
#include "trees/tree_scene.h"

#include "config/config.h"
#include "render/light.h"
#include "render/projection.h"
#include "trees/tree.h"
#include "trees/tree_generator.h"

namespace orv {

bool mainTreeLeavesSwapped = false;

void buildTreeScene(TreeScene& scene) {
    scene.mainTree = loadTreeObjects();
    scene.leafShader = scene.mainTree->leafShader;
    scene.branchShader = scene.mainTree->shader;
    scene.leafMaterial = scene.mainTree->leafMaterial;
    // Matrices are appended, so growing the same tree twice would double its branches and leaves.
    TreeGenerator(config.treeConfigPath).generate(scene.mainTree);
}

void swapMainTreeLeaves(const TreeScene& scene, const std::shared_ptr<Texture>& greenLeaves, float time) {
    swapLeavesOnce(*scene.mainTree, time, config.leafSwitch, greenLeaves, mainTreeLeavesSwapped);
}

void drawMainTree(const TreeScene& scene, const std::shared_ptr<Texture>& greenLeaves, float time, Mat4 view,
                  std::shared_ptr<LightCollection> lights) {
    Tree& tree = *scene.mainTree;
    // Swapping before the draw lets the frame that passes the switch time show green leaves
    // already.
    swapMainTreeLeaves(scene, greenLeaves, time);
    const Mat4 projection = projectionMatrix;
    // Through the virtual draw, as for every instance.
    static_cast<Instance&>(tree).draw(view, projection, std::move(lights));
}

}  // namespace orv
