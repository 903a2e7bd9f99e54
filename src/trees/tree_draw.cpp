#include "trees/tree.h"

namespace orv {

// Instanced drawing of the tree lands with the tree scene.
void Tree::draw(Mat4, Mat4, std::shared_ptr<LightCollection>) {}

}  // namespace orv
