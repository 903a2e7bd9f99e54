#include "app/scene_build.h"

#include "render/scene_setup.h"
#include "trees/tree_string.h"

namespace orv {

void buildScene() {
    buildLights();
    buildGeneralScene();  // its texture is the first: it turns on the decoder's flip
    // The sky comes here, then the fireworks.
    deriveTreeString();
    // Then the tree scene, which runs the turtle on the tree string, and the
    // falling leaves and petals.
}

}  // namespace orv
