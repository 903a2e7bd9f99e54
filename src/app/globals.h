#pragma once
// The plain records that have one process-wide instance each.
#include "app/scene_state.h"
#include "app/window_state.h"
#include "camera/camera.h"
#include "render/projection.h"

namespace orv {

extern WindowState windowState;
extern Camera camera;

}  // namespace orv
