/*
 * Accepts or replaces the configured size as a pair, so one bad side discards both: 1920x0 on a
 * 2560x1440 screen gives 2560x1440, never a mix of the two.
 */
#include "app/window_size.h"

namespace orv {

namespace {
bool usableSide(std::int32_t side) { return side >= 1 && side <= kMaxWindowSide; }
}  // namespace

WindowSize usableWindowSize(WindowSize configured, WindowSize screen, std::ostream& out) {
    if (usableSide(configured.width) && usableSide(configured.height)) return configured;
    out << "Window size " << configured.width << "x" << configured.height
        << " cannot be used (each side must be 1 to " << kMaxWindowSide << "); using the screen's "
        << screen.width << "x" << screen.height << " instead." << std::endl;
    return screen;
}

}  // namespace orv
