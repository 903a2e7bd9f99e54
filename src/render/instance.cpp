/*
 * Derives an instance's world and normal matrices from its current transform, recomputed on each
 * call.
 */
#include "render/instance.h"

namespace orv {

Mat4 Instance::modelMatrix() const { return modelMatrixFor(position, rotation, scale); }

Mat4 Instance::normalMatrix() const { return transpose(inverse(modelMatrix())); }

}  // namespace orv
