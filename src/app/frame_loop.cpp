#include "app/frame_loop.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>

#include "app/globals.h"
#include "app/input.h"
#include "app/rocket_cues.h"
#include "app/timeline.h"
#include "config/config.h"
#include "effects/falling_leaves.h"
#include "effects/fireworks.h"
#include "effects/skybox.h"
#include "render/instance.h"
#include "render/light.h"
#include "render/material.h"
#include "trees/tree.h"
#include "trees/tree_scene.h"

namespace orv {

FrameLoop::FrameLoop(const Config& cfg, WindowState& window, Camera& cam, Clock& clock, std::ostream& out)
    : config_(cfg), window_(window), camera_(cam), clock_(clock), out_(out),
      look_(cfg.antialiasing, cfg.shadows, out) {}

void FrameLoop::takeStartTime() { startTime_ = static_cast<float>(clock_.seconds()); }

void FrameLoop::run() {
    while (!glfwWindowShouldClose(window_.window)) frame();
}

void FrameLoop::frame(bool present) { step(present ? Output::Window : Output::Buffer); }

void FrameLoop::advance() { step(Output::None); }

void FrameLoop::step(Output output) {
    const bool drawing = output != Output::None;
    const bool present = output == Output::Window;
    if (drawing) {
        look_.beginFrame(window_.framebufferWidth, window_.framebufferHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    const float t = static_cast<float>(clock_.seconds());
    // previousTime starts at 0, so the first frame's dt covers all of start-up.
    const float dt = t - previousTime_;
    if (frameRate_.addFrame(dt)) {
        // At once, also when standard output is a file or a pipe: whoever
        // follows it sees the frame loop running.
        std::printf("\rFPS: %d\n", frameRate_.lastFrameRate);
        std::fflush(stdout);
    }

    if (present) glfwPollEvents();

    moveCamera(dt);

    const Mat4 view = lookAt(camera_.position, camera_.front, camera_.up);
    projectionMatrix = camera_.projection;
    const TimelineValues timeline = applyTimeline(t);
    if (drawing) {
        const ScopedPass measured(probe_, Pass::ShadowMap);
        look_.prepareShadow(scene, timeline.sunDiffuse);
    }

    if (scene.skybox && drawing) {
        const ScopedPass measured(probe_, Pass::Sky);
        scene.skybox->draw(view, timeline.skyMix);
    }

    const float e = static_cast<float>(clock_.seconds() - static_cast<double>(startTime_));
    if (sound_) {
        sound_->frameAt(t, e);
        for (; mutePressesSeen_ != window_.mutePresses; ++mutePressesSeen_) sound_->toggleMute();
    }
    if (fireworksRunAt(e)) {
        const ScopedPass measured(probe_, Pass::FireworksUpdate);
        int number = 0;
        for (Fireworks* system : {fireworks1, fireworks2, fireworks3, fireworks4}) {
            ++number;
            if (!system) continue;
            system->update(dt, t);
            // Each rocket is heard from where its launch point stands now.
            for (std::uint32_t n = 0; sound_ && n < system->launchedLastUpdate; ++n) {
                sound_->rocketLaunched(rocketHeard(system->launchPosition, camera_, number, system->rocketLifetime, e));
            }
        }
    }

    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    if (drawing) {
        const ScopedPass measured(probe_, Pass::Fireworks);
        // The fireworks receive their own, identical computation of the view.
        const Mat4 fireworksView = lookAt(camera_.position, camera_.front, camera_.up);
        const auto width = static_cast<float>(window_.framebufferWidth);
        const auto height = static_cast<float>(window_.framebufferHeight);
        for (Fireworks* system : {fireworks1, fireworks2, fireworks3, fireworks4}) {
            if (system) system->draw(fireworksView, projectionMatrix, width, height);
        }
    }
    glEnable(GL_DEPTH_TEST);

    if (scene.sphereInstance && drawing) {
        const ScopedPass measured(probe_, Pass::Sphere);
        scene.sphereInstance->draw(view, projectionMatrix, scene.sceneLights);
    }

    // Tree: the leaf texture turns from blossom to green once after leafSwitch + 2 s,
    // then the branch and leaf passes.
    if (scene.mainTree && drawing) {
        scene.mainTree->passProbe = probe_;
        scene.mainTree->coverageFromAlpha = look_.multisampled();
        drawMainTree(scene, scene.greenLeafTexture, t, view, scene.sceneLights);
    } else if (scene.mainTree) {
        swapMainTreeLeaves(scene, scene.greenLeafTexture, t);
    }

    {
        const ScopedPass measured(probe_, Pass::FallingLeaves);
        if (fallingLeavesRunAt(e)) updateFallingLeaves(dt);

        glDepthFunc(GL_LEQUAL);
        glEnable(GL_DEPTH_TEST);
        // Multisampled or not, the falling petals blend by their texture's
        // alpha, which already softens their edges.
        if (drawing) drawFallingLeaves(view, projectionMatrix, camera_.position, scene.leafLights);
    }

    if (drawing) {
        const ScopedPass measured(probe_, Pass::Resolve);
        look_.endFrame();
    }
    if (present) glfwSwapBuffers(window_.window);
    previousTime_ = t;
}

void FrameLoop::moveCamera(float dt) {
    if (demo_) demoToggle_.update(window_.keys[kKeyF1], *demo_);
    // Checked after the toggle, so F1 hands over to free-fly in the same frame.
    if (demo_ && demo_->active) {
        demo_->step(dt);
    } else {
        freeFlyStep(camera_, window_, dt, out_);
    }
}

TimelineValues FrameLoop::applyTimeline(float t) {
    const TimelineValues v = evaluateTimeline(t, config_.leafSwitch);
    orv::applyTimeline(v, {scene.sunLight.get(), scene.fireworksLight1.get(), scene.fireworksLight2.get(),
                           scene.mainTree ? scene.mainTree->material.get() : nullptr, scene.leafMaterial.get(),
                           scene.fallingLeavesMaterial.get()});
    return v;
}

}  // namespace orv
