#include "render/instance.h"

namespace orv {

Mat4 modelMatrixFor(Vec3 position, Vec3 rotationDegrees, Vec3 scaling) {
    Mat4 m = translate(Mat4::identity(), position);
    m = rotate(m, rotationDegrees.x * kDegreesToRadians, {1.0f, 0.0f, 0.0f});
    m = rotate(m, rotationDegrees.y * kDegreesToRadians, {0.0f, 1.0f, 0.0f});
    m = rotate(m, rotationDegrees.z * kDegreesToRadians, {0.0f, 0.0f, 1.0f});
    return orv::scale(m, scaling);
}

Mat4 Instance::modelMatrix() const { return modelMatrixFor(position, rotation, scale); }

Mat4 Instance::normalMatrix() const { return transpose(inverse(modelMatrix())); }

}  // namespace orv
