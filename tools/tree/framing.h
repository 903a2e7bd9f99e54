#pragma once
// The view from which a preview shows a whole tree. Pure logic; no GL.
#include "render/matrix.h"
#include "bounds.h"

namespace orv::treetool {

struct Framing {
    Vec3 target;  // the middle of the bounds, looked at
    float radius;  // of the sphere around the bounds
    Vec3 eye;
    Vec3 front;  // unit direction of view
    Vec3 up;
    float nearZ;
    float farZ;
    Mat4 view;
    Mat4 projection;
};

// Looks at the middle of the world bounds a little from above, across the
// thinner of the two horizontal extents (from +z, or from +x when x is thinner),
// far enough that the sphere around the bounds fills the smaller of the two
// fields of view (fovRadians vertical, aspect width over height). Empty or
// degenerate bounds give a view of a unit-sized box around the origin.
Framing frameBounds(const Bounds& world, float fovRadians, float aspect);

}  // namespace orv::treetool
