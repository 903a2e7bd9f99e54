#pragma once
#include <cstdint>

namespace orv {

// While it lives, a click into the program's console window does not start a
// selection. On Windows such a selection (the console's "quick edit") holds
// every later write to the console until it ends, and the program with it: the
// demo's picture would freeze while the music went on. The console's own mode
// comes back when it goes, for the shell that shares the console. Elsewhere,
// and when there is no console, it does nothing.
class ConsoleSelectionOff {
public:
    ConsoleSelectionOff();
    ~ConsoleSelectionOff();
    ConsoleSelectionOff(const ConsoleSelectionOff&) = delete;
    ConsoleSelectionOff& operator=(const ConsoleSelectionOff&) = delete;

private:
    // Windows only; elsewhere the guard holds nothing.
    [[maybe_unused]] bool changed_ = false;
    [[maybe_unused]] std::uint32_t savedMode_ = 0;
};

}  // namespace orv
