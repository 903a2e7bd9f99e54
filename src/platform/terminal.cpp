#include "platform/terminal.h"

#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#else
#include <unistd.h>
#endif

namespace orv {

#ifdef _WIN32
bool standardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }
#else
bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
#endif

}  // namespace orv
