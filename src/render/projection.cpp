#include "render/projection.h"

namespace orv {

Mat4 projectionMatrix;

}  // namespace orv
