/*
 * Turns off the console's quick-edit bit on construction and puts the earlier mode back on
 * destruction, but only if the change succeeded.
 */
#include "platform/console_mode.h"

#include "platform/windows_api.h"

namespace orv {

#ifdef _WIN32
ConsoleSelectionOff::ConsoleSelectionOff() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails when standard input is redirected to a file or pipe, and changed_ then
    // stays false.
    if (input == nullptr || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return;
    if ((mode & ENABLE_QUICK_EDIT_MODE) == 0) return;
    // The quick-edit bit is read only together with the extended flags.
    if (SetConsoleMode(input, (mode | ENABLE_EXTENDED_FLAGS) & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE))) {
        savedMode_ = mode;
        changed_ = true;
    }
}

ConsoleSelectionOff::~ConsoleSelectionOff() {
    if (changed_) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), savedMode_ | ENABLE_EXTENDED_FLAGS);
}
#else
ConsoleSelectionOff::ConsoleSelectionOff() = default;
ConsoleSelectionOff::~ConsoleSelectionOff() = default;
#endif

}  // namespace orv
