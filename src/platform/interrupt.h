#pragma once

namespace orv {

// From the first call on, Ctrl-C (and Ctrl-Break and closing the console window
// on Windows, SIGTERM on POSIX) no longer ends the process: it only sets a flag
// that long work polls, so that the work can stop cleanly and remove what it was
// writing. Further calls change nothing.
void catchInterrupts();

// Whether such an interrupt has come since catchInterrupts().
bool interruptRequested();

}  // namespace orv
