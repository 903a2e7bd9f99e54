/*
 * Turns raw key and cursor events into camera motion in two stages. recordKey and recordCursor
 * only store held keys, mute presses and the cursor offset in the WindowState; freeFlyStep later
 * applies them to the camera and uses up the offset.
 */
#include "app/input.h"

#include <algorithm>

namespace orv {

bool recordKey(WindowState& state, int key, int action) {
    if (key == kKeyEscape) {
        if (action == kActionPress) {
            state.keys[kKeyEscape] = true;
            return true;
        }
        if (action == kActionRelease) state.keys[kKeyEscape] = false;
        return false;
    }
    if (key < 0 || key >= kKeyCount) return false;
    // A count, unlike the held flag, keeps a press that is released before the next frame; the
    // frame loop catches up with it.
    if (key == kKeyM && action == kActionPress) ++state.mutePresses;
    if (action == kActionPress) state.keys[key] = true;
    else if (action == kActionRelease) state.keys[key] = false;
    return false;
}

void recordCursor(WindowState& state, double x, double y) {
    // Taking the first position as the reference keeps the view from jumping when the cursor first
    // reports.
    if (state.firstMouse) {
        state.lastX = static_cast<float>(x);
        state.lastY = static_cast<float>(y);
        state.firstMouse = false;
    }
    // Screen y grows downward: moving the mouse up gives a positive offset.
    state.xOffset = static_cast<float>(x - state.lastX);
    state.yOffset = static_cast<float>(state.lastY - y);
    state.lastX = static_cast<float>(x);
    state.lastY = static_cast<float>(y);
}

void freeFlyStep(Camera& camera, WindowState& state, float dt, std::ostream& out) {
    const auto& keys = state.keys;
    const float v = camera.movementSpeed * dt;
    // Moves along the basis left by the last update; this step's turn affects movement from the
    // next one.
    if (keys[kKeyW]) camera.position += v * camera.front;
    if (keys[kKeyS]) camera.position -= v * camera.front;
    if (keys[kKeyA]) camera.position -= v * camera.right;
    if (keys[kKeyD]) camera.position += v * camera.right;
    if (keys[kKeySpace]) camera.position += v * camera.up;
    if (keys[kKeyLeftControl] || keys[kKeyRightControl]) camera.position -= v * camera.up;

    camera.yaw += state.xOffset * camera.mouseSensitivity;
    camera.pitch += state.yOffset * camera.mouseSensitivity;
    // Cleared once used, or the camera would keep turning while the mouse rests.
    state.xOffset = 0.0f;
    state.yOffset = 0.0f;

    // One turn is added or removed per step: 365 becomes 5 and -10 becomes 350.
    if (camera.yaw > 360.0f) camera.yaw -= 360.0f;
    else if (camera.yaw < 0.0f) camera.yaw += 360.0f;
    // Keeps front away from worldUp so the basis cross products stay defined.
    camera.pitch = std::min(89.0f, std::max(-89.0f, camera.pitch));

    camera.updateVectors();

    if (keys[kKeyK]) {
        const Vec3 p = camera.position;
        const Vec3 d = normalize(camera.front);
        out << "Camera Position: (" << p.x << ", " << p.y << ", " << p.z << ")\n";
        out << "Camera Direction:" << d.x << "," << d.y << "," << d.z << "\n";
    }
}

}  // namespace orv
