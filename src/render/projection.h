#pragma once
#include "render/matrix.h"

namespace orv {

// The projection of the frame being drawn: the frame loop copies the camera's
// projection into it every frame, and the draws that need it read it here.
extern Mat4 projectionMatrix;

}  // namespace orv
