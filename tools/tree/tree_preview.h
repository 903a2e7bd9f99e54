#pragma once
// orvenna_tree preview: the tree alone, drawn by the demo's tree draw with its
// shaders, models and textures into an offscreen target, saved as PNG. The live
// view draws the same tree in its window.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "render/matrix.h"
#include "render/scene_setup.h"
#include "bounds.h"
#include "grown_tree.h"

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

struct PreviewOptions {
    int width = 800;
    int height = 800;
    bool green = false;  // the leaves after the season turns instead of the blossom
    std::string out;     // PNG path, absolute or relative to the current directory at the call
};

// Opens a hidden window with a GL 4.6 core context, loads the tree's data from
// the current directory (the data folder), draws the grown tree framed by its
// world bounds and writes the PNG. False, with a message on err, on failure.
bool renderPreview(GrownTree& grown, const Bounds& world, const PreviewOptions& options, std::ostream& err);

}  // namespace orv::treetool
