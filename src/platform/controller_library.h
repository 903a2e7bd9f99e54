#pragma once

namespace orv {

// Keeps the game-controller library (XInput) loaded until the process ends.
// GLFW loads it when it starts and frees it when it stops; under wine its
// library runs a thread of its own that can still be running when it is
// freed, and the program then crashes on its way out ("Unhandled page fault").
// Called before GLFW starts; elsewhere, and without the library, it does
// nothing.
void keepControllerLibraryLoaded();

}  // namespace orv
