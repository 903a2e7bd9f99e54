#pragma once
// The tree alone as the demo draws it at midday: the preview draws it into an
// offscreen target, the live view into its window.
#include <memory>
#include <vector>

#include "render/matrix.h"
#include "render/scene_setup.h"
#include "trees/tree_generator.h"

namespace orv {
struct Tree;
}

namespace orv::treetool {

// The tree as the demo draws it in full daylight: its programs, models and
// textures, the sun, and the material levels of that moment. Loads from the
// current directory (the data folder); needs the GL context while it lives.
class MiddayTree {
public:
    MiddayTree();

    // Replaces the tree's matrices (tree space) and its place in the world.
    void grow(const TreeGenerator& generator, std::vector<Mat4> branchMatrices, std::vector<Mat4> leafMatrices);
    // The leaves after the season turns, or the blossom.
    void showGreenLeaves(bool green);
    // Clears the bound framebuffer to the sky's blue and draws the tree.
    void draw(const Mat4& view, const Mat4& projection);

private:
    std::shared_ptr<Tree> tree_;
    SceneLights sceneLights_;
    std::shared_ptr<LightCollection> lights_;
    std::shared_ptr<Texture> blossom_;
    std::shared_ptr<Texture> green_;  // loaded when first shown
};

}  // namespace orv::treetool
