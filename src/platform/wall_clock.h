#pragma once
#include <cstdint>

namespace orv {

// The system wall clock in 100-nanosecond ticks, counted from 1601-01-01 UTC on
// every platform (the Windows file-time epoch), so tick values mean the same
// everywhere. Wall-clock time: it can jump when the system clock is set.
std::int64_t wallClockTicks();

inline constexpr std::int64_t kTicksPerMillisecond = 10000;

}  // namespace orv
