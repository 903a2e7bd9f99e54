#pragma once

namespace orv {

// Whether the process's standard output is a terminal (a console on Windows),
// as opposed to a file or a pipe.
bool standardOutputIsTerminal();

}  // namespace orv
