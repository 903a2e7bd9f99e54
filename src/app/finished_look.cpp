#include "app/finished_look.h"

#include <GL/glew.h>

#include <ostream>

#include "app/scene_state.h"
#include "render/light.h"
#include "render/material.h"
#include "render/multisample_target.h"
#include "render/shader.h"
#include "render/shadow_map.h"
#include "trees/tree.h"
#include "trees/tree_shadow.h"

namespace orv {

namespace {

// One tree fills the map: at this size a texel is some 8 mm of the default
// tree's 16 m crown, finer than a leaf.
constexpr int kShadowMapSize = 2048;

}  // namespace

FinishedLook::FinishedLook(int samples, bool shadows, std::ostream& out)
    : samples_(samples), shadows_(shadows), out_(out) {}

FinishedLook::~FinishedLook() = default;

void FinishedLook::beginFrame(int width, int height) {
    drawing_ = false;
    if (samples_ <= 0 || targetFailed_) return;
    if (!target_ || target_->width() != width || target_->height() != height) {
        target_ = MultisampleTarget::make(width, height, samples_, out_);
        if (!target_) {
            targetFailed_ = true;
            return;
        }
        // Said once: a later size asks for what the driver already gave.
        samples_ = target_->samples();
    }
    target_->bind();
    drawing_ = true;
}

void FinishedLook::endFrame() {
    if (drawing_) target_->resolve();
    drawing_ = false;
}

bool FinishedLook::makeShadowMap() {
    if (map_) return true;
    if (mapFailed_) return false;
    map_ = ShadowMap::make(kShadowMapSize, out_);
    if (map_) {
        depthProgram_ = std::make_shared<Shader>(kShadowVertexShaderPath, kShadowFragmentShaderPath);
        if (!programLinked(depthProgram_->program.get())) {
            out_ << "Shadows are off: the shadow map's shaders did not build" << std::endl;
            map_.reset();
            depthProgram_.reset();
        }
    }
    mapFailed_ = !map_;
    return !mapFailed_;
}

void FinishedLook::prepareShadow(SceneState& state, float sunDiffuse) {
    if (!state.sceneLights) return;
    // Every frame: the lights are the scene's, and a loop before this one may
    // have left its shadow in them.
    ShadowLookup& shadow = state.sceneLights->shadow;
    shadow.strength = 0.0f;
    if (!shadows_) return;
    const float strength = shadowStrength(sunDiffuse);
    const Tree* tree = state.mainTree.get();
    // By night there is no shadow to draw, nor a map to read.
    if (strength <= 0.0f || tree == nullptr || !state.sunLight || !makeShadowMap()) return;

    const Texture* leaves = tree->leafMaterial ? tree->leafMaterial->texture.get() : nullptr;
    if (tree != mapTree_ || leaves != mapLeaves_) {
        view_ = fitShadowView(state.sunLight->position, treeBound(*tree), map_->size());
        GLint program = 0;
        GLint depthFunction = GL_LESS;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
        map_->begin();
        drawTreeDepth(*tree, *depthProgram_, view_.viewProjection);
        map_->end();
        glUseProgram(static_cast<GLuint>(program));
        glDepthFunc(static_cast<GLenum>(depthFunction));
        mapTree_ = tree;
        mapLeaves_ = leaves;
    }
    map_->bindForReceivers();
    shadow = {view_.mapMatrix, strength, view_.texelWorld};
}

}  // namespace orv
