#pragma once
// Start-up and per-frame steps of the scene's one tree.
#include <memory>

#include "render/matrix.h"

namespace orv {

struct LightCollection;
struct Material;
struct Shader;
struct Texture;
struct Tree;

// The tree's programs, its leaf material and the tree itself.
struct TreeScene {
    std::shared_ptr<Shader> leafShader;
    std::shared_ptr<Shader> branchShader;
    std::shared_ptr<Material> leafMaterial;
    std::shared_ptr<Tree> mainTree;
};

// Whether drawMainTree has given the tree its green leaves. Starts false, turns
// true once and is never reset, so the swap happens in one frame of the run.
extern bool mainTreeLeavesSwapped;

// Loads the tree's programs, meshes, textures and materials from the data
// folder (the current directory) and creates the tree with them, not yet grown:
// its shader, leafShader, material and leafMaterial are the branch program, the
// leaf program, the bark and the leaf material. Needs the GL context.
std::shared_ptr<Tree> loadTreeObjects();

// Loads the tree's programs, meshes, textures and materials, creates the tree
// and grows it from treeString with the geometry of config.treeConfigPath.
// Fills every field of scene. Needs the GL context; run from the data folder,
// after deriveTreeString().
void buildTreeScene(TreeScene& scene);

// Gives tree its green leaves if that has not happened yet (swapped false), time
// is later than leafSwitch + 2 s and the green texture exists; records the swap
// in swapped.
void swapLeavesOnce(Tree& tree, float time, float leafSwitch, const std::shared_ptr<Texture>& greenLeaves,
                    bool& swapped);

// The frame's one-time leaf swap to greenLeaves against config.leafSwitch,
// without the draw (a frame that is replayed, not shown). Needs scene.mainTree.
void swapMainTreeLeaves(const TreeScene& scene, const std::shared_ptr<Texture>& greenLeaves, float time);

// The frame's tree step: the one-time leaf swap to greenLeaves against
// config.leafSwitch, then the draw with projectionMatrix. Needs scene.mainTree.
void drawMainTree(const TreeScene& scene, const std::shared_ptr<Texture>& greenLeaves, float time, Mat4 view,
                  std::shared_ptr<LightCollection> lights);

}  // namespace orv
