#include "render/instance.h"

namespace orv {

Mat4 Instance::modelMatrix() const {
    Mat4 m = translate(Mat4::identity(), position);
    m = rotate(m, rotation.x * kDegreesToRadians, {1.0f, 0.0f, 0.0f});
    m = rotate(m, rotation.y * kDegreesToRadians, {0.0f, 1.0f, 0.0f});
    m = rotate(m, rotation.z * kDegreesToRadians, {0.0f, 0.0f, 1.0f});
    return orv::scale(m, scale);
}

Mat4 Instance::normalMatrix() const { return transpose(inverse(modelMatrix())); }

}  // namespace orv
