#include "app/scene_build.h"

#include "trees/tree_string.h"

namespace orv {

void buildScene() {
    // 1. lights and light collections
    // 2. general program and the textured sphere
    // 3. sky
    // 4. fireworks
    // 5. tree string from the tree configuration
    deriveTreeString();
    // 6. tree scene
    // 7. falling leaves and petals
}

}  // namespace orv
