#pragma once
#include <memory>

#include "effects/falling_leaves.h"
#include "effects/fireworks.h"
#include "render/scene_setup.h"
#include "trees/tree_scene.h"

namespace orv {

struct Skybox;

// The process-wide shared owners of the scene. Each start-up step fills the part
// its module owns (handed to it by the scene build); the frame loop reads them
// all. release() drops them all; the entry point calls it while the GL context
// still exists, so every GL object is deleted before the window goes, whatever
// the order of static destruction.
struct SceneState : SceneLights, GeneralScene, TreeScene, FallingLeavesScene {
    std::shared_ptr<Skybox> skybox;

    // With the fireworks, whose owners live in their module.
    void release() {
        *this = SceneState{};
        releaseFireworks();
    }
};

extern SceneState scene;

}  // namespace orv
