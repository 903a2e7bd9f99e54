#pragma once
#include <deque>
#include <memory>

#include "camera/camera_movement.h"

namespace orv {

using MovementQueue = std::deque<std::unique_ptr<CameraMovement>>;

// The seven movements of the scripted flight, in playing order, 64 s in all.
MovementQueue builtInMovements();

}  // namespace orv
