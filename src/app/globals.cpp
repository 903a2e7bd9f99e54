#include "app/globals.h"

namespace orv {

WindowState windowState;
Camera camera;
Mat4 projectionMatrix;
SceneState scene;

}  // namespace orv
