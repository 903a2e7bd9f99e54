#include "midday_tree.h"

#include <GL/glew.h>

#include <utility>

#include "app/timeline.h"
#include "render/light.h"
#include "render/material.h"
#include "render/texture.h"
#include "trees/tree.h"
#include "trees/tree_assets.h"
#include "trees/tree_scene.h"

namespace orv::treetool {

namespace {

// A moment of the demo's timeline in full daylight, with its default leaf switch.
constexpr float kDaylightTime = 10.0f;
constexpr float kLeafSwitch = 20.0f;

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

}  // namespace orv::treetool
