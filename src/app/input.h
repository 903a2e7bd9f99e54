#pragma once
// Keyboard and mouse: the callbacks record raw input into the WindowState; the
// free-fly step turns it into camera motion once per frame.
#include <ostream>

#include "camera/camera.h"
#include "app/window_state.h"

namespace orv {

// GLFW key codes and actions the program reads (values fixed by GLFW).
inline constexpr int kKeyEscape = 256;
inline constexpr int kKeyW = 87;
inline constexpr int kKeyS = 83;
inline constexpr int kKeyA = 65;
inline constexpr int kKeyD = 68;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyLeftControl = 341;
inline constexpr int kKeyRightControl = 345;
inline constexpr int kKeyK = 75;
inline constexpr int kKeyM = 77;
inline constexpr int kKeyF1 = 290;
inline constexpr int kActionRelease = 0;
inline constexpr int kActionPress = 1;

// Records a key event, counting presses of M. Returns true when the window
// must be asked to close (Escape pressed). Codes outside 0..1023 (GLFW's -1 for unnamed keys among
// them) and repeat events change nothing.
bool recordKey(WindowState& state, int key, int action);

// Records a cursor event. The first event only sets the reference point.
void recordCursor(WindowState& state, double x, double y);

// Moves and turns the camera from the held keys and the last cursor movement,
// then rebuilds its basis; writes the camera pose while K is held.
void freeFlyStep(Camera& camera, WindowState& state, float dt, std::ostream& out);

}  // namespace orv
