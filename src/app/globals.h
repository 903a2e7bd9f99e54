#pragma once
// The plain records that have one process-wide instance each.
#include "app/camera.h"
#include "app/scene_state.h"
#include "app/window_state.h"
#include "render/matrix.h"

namespace orv {

extern WindowState windowState;
extern Camera camera;
extern Mat4 projectionMatrix;  // copied from camera.projection every frame

}  // namespace orv
