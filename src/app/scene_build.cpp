#include "app/scene_build.h"

#include <memory>

#include "app/globals.h"
#include "effects/falling_leaves.h"
#include "effects/fireworks.h"
#include "effects/skybox.h"
#include "render/scene_setup.h"
#include "trees/tree_scene.h"
#include "trees/tree_string.h"

namespace orv {

void buildScene(Clock& clock) {
    buildLights(scene);
    buildGeneralScene(scene);  // its texture is the first: it turns on the decoder's flip
    scene.skybox = std::make_shared<Skybox>();
    setupFireworks(clock);
    deriveTreeString();
    buildTreeScene(scene);  // runs the turtle on the tree string
    setupFallingLeaves(scene);  // also the green-leaf texture the tree switches to
}

}  // namespace orv
