#pragma once
#include <cstdint>
#include <ostream>

namespace orv {

struct WindowSize {
    std::int32_t width;
    std::int32_t height;
};

// The largest side a window may ask for. Beyond it no monitor shows the window
// and the driver's buffers for it run to gigabytes, or past what GL can make.
inline constexpr std::int32_t kMaxWindowSide = 8192;

// The full-screen size to ask for: the configured one when each side is 1 to
// kMaxWindowSide; otherwise the screen's own size, with a line on out that names
// the configured size and what is used instead.
WindowSize usableWindowSize(WindowSize configured, WindowSize screen, std::ostream& out);

}  // namespace orv
