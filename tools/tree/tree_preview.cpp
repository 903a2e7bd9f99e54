#include "tree_preview.h"

#include <GL/glew.h>

#include <ostream>
#include <sstream>

#include "app/frame_capture.h"
#include "app/timeline.h"
#include "app/window.h"
#include "framing.h"
#include "render/light.h"
#include "render/material.h"
#include "render/offscreen_target.h"
#include "render/texture.h"
#include "trees/tree.h"
#include "trees/tree_assets.h"
#include "trees/tree_scene.h"

namespace orv::treetool {

namespace {

// A moment of the demo's timeline in full daylight, with its default leaf switch.
constexpr float kDaylightTime = 10.0f;
constexpr float kLeafSwitch = 20.0f;
constexpr float kFieldOfViewDegrees = 45.0f;

Vec3 grey(float level) { return {level, level, level}; }

}  // namespace

MiddayTree::MiddayTree() : tree_(loadTreeObjects()) {
    // The demo's sun and material levels at this moment; the fireworks lights are dark then.
    buildLights(sceneLights_);
    const TimelineValues v = evaluateTimeline(kDaylightTime, kLeafSwitch);
    sceneLights_.sunLight->diffuse = grey(v.sunDiffuse);
    tree_->material->ambient = grey(v.branchAmbient);
    tree_->leafMaterial->ambient = grey(v.leafAmbient);
    lights_ = std::make_shared<LightCollection>(std::vector<std::shared_ptr<Light>>{sceneLights_.sunLight});
    blossom_ = tree_->leafMaterial->texture;
}

void MiddayTree::grow(const TreeGenerator& generator, std::vector<Mat4> branchMatrices,
                      std::vector<Mat4> leafMatrices) {
    generator.place(*tree_);
    tree_->branchMatrices = std::move(branchMatrices);
    tree_->leafMatrices = std::move(leafMatrices);
}

void MiddayTree::showGreenLeaves(bool green) {
    if (green && !green_) {
        // The texture the falling leaves hand over when the season turns.
        green_ = std::make_shared<Texture>(kGreenLeafTexturePath, GL_TEXTURE_2D, GL_TEXTURE1, GL_RGBA,
                                           GL_UNSIGNED_BYTE);
    }
    tree_->leafMaterial->texture = green ? green_ : blossom_;
}

void MiddayTree::draw(const Mat4& view, const Mat4& projection) {
    glClearColor(0.62f, 0.75f, 0.88f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    static_cast<Instance&>(*tree_).draw(view, projection, lights_);
}

namespace {

Image drawTree(GrownTree& grown, const Bounds& world, const PreviewOptions& options) {
    MiddayTree tree;
    tree.grow(grown.generator, std::move(grown.branchMatrices), std::move(grown.leafMatrices));
    tree.showGreenLeaves(options.green);

    const float aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
    const Framing f = frameBounds(world, kFieldOfViewDegrees * kDegreesToRadians, aspect);

    const OffscreenTarget target(options.width, options.height);
    tree.draw(f.view, f.projection);
    return readFramebuffer(options.width, options.height);
}

}  // namespace

bool renderPreview(GrownTree& grown, const Bounds& world, const PreviewOptions& options, std::ostream& err) {
    WindowState window;
    std::ostringstream why;
    if (!openHiddenWindow(window, 64, 64, "orvenna_tree", why)) {
        err << "orvenna_tree: the preview needs a display with an OpenGL 4.6 core context (" << why.str()
            << "): " << windowFailureHint() << '\n';
        return false;
    }
    const Image image = drawTree(grown, world, options);  // every GL object is gone when it returns
    const bool written = writePng(image, options.out);
    closeWindow(window);
    return written;
}

}  // namespace orv::treetool
