/*
 * Defines the window, camera and scene records shared process-wide.
 */
#include "app/globals.h"

namespace orv {

WindowState windowState;
Camera camera;
SceneState scene;

}  // namespace orv
