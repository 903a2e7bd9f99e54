/*
 * Reads the system clock and returns 100-nanosecond ticks since 1601: Windows counts that way
 * already, elsewhere the Unix time is converted and shifted.
 */
#include "platform/wall_clock.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <chrono>
#include <ratio>
#endif

namespace orv {

#ifdef _WIN32
std::int64_t wallClockTicks() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
#else
std::int64_t wallClockTicks() {
    // Seconds between 1601-01-01 and the Unix epoch 1970-01-01.
    constexpr std::int64_t kEpochOffsetTicks = 11644473600LL * 10000000LL;
    const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(sinceUnixEpoch);
    // At the Unix epoch itself the count is 0 and the result 116444736000000000.
    return ticks.count() + kEpochOffsetTicks;
}
#endif

}  // namespace orv
