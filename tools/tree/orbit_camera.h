#pragma once
// The live view's camera: it circles a target point, looking at it from a
// distance, with yaw about the world's y axis and pitch above or below the
// horizon. Pure maths; no GL. Right-handed, y up, radians; cursor movements in
// pixels, y downward as the window gives them.
#include "framing.h"
#include "render/matrix.h"
#include "bounds.h"

namespace orv::treetool {

class OrbitCamera {
public:
    static constexpr float kFieldOfView = 45.0f * kDegreesToRadians;  // vertical

    // Looks at the whole of the bounds as the preview does.
    void frame(const Bounds& world, float aspect);

    // A drag: the tree turns with the cursor, as if held.
    void orbit(float dxPixels, float dyPixels);
    // Wheel steps: positive comes closer.
    void zoom(float steps);
    // A drag: the point under the cursor stays under it.
    void pan(float dxPixels, float dyPixels, int viewportHeight);

    Vec3 target() const { return target_; }
    Vec3 front() const;  // unit, from the eye to the target
    Vec3 eye() const { return target_ - distance_ * front(); }
    Mat4 view() const;
    // Near and far enclose the framed bounds wherever the eye is.
    Mat4 projection(float aspect) const;

private:
    Vec3 target_{0.0f, 0.0f, 0.0f};
    Vec3 sceneCentre_{0.0f, 0.0f, 0.0f};
    float sceneRadius_ = 0.5f;
    float distance_ = 2.0f;
    float yaw_ = 0.0f;    // 0 looks along -z
    float pitch_ = 0.0f;  // negative looks down
};

}  // namespace orv::treetool
