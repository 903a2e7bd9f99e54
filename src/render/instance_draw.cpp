#include "render/instance.h"

namespace orv {

// Drawing lands with the rendering core.
void Instance::draw(Mat4, Mat4, std::shared_ptr<LightCollection>) {}

}  // namespace orv
