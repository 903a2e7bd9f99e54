#include "app/scene_build.h"

#include "effects/fireworks.h"
#include "render/scene_setup.h"
#include "trees/tree_scene.h"
#include "trees/tree_string.h"

namespace orv {

void buildScene() {
    buildLights();
    buildGeneralScene();  // its texture is the first: it turns on the decoder's flip
    // Sky.

    setupFireworks();

    deriveTreeString();
    buildTreeScene();  // runs the turtle on the tree string
    // Falling leaves and petals.

}

}  // namespace orv
