#include "platform/interrupt.h"

#include <atomic>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <signal.h>
#endif

namespace orv {

namespace {

// Set in a signal handler on POSIX and on the system's handler thread on
// Windows: both need it lock-free.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32
BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        interrupted = true;
        return TRUE;
    case CTRL_CLOSE_EVENT:
        interrupted = true;
        // The system ends the process as soon as this returns, or a few seconds
        // later in any case: waiting here lets the work clean up in that time.
        // The process's exit ends this thread.
        Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}
#else
void onInterruptSignal(int) { interrupted = true; }
#endif

}  // namespace

void catchInterrupts() {
    static const bool installed = [] {
#ifdef _WIN32
        return SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
#else
        struct sigaction action{};
        action.sa_handler = onInterruptSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted reads and writes go on: the work stops where it polls the
        // flag, not with an EINTR failure somewhere else.
        action.sa_flags = SA_RESTART;
        return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
#endif
    }();
    static_cast<void>(installed);
}

bool interruptRequested() { return interrupted; }

}  // namespace orv
