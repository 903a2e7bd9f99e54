/*
 * Advances one shared 32-bit state on each call; the first result is 41.
 */
#include "platform/random15.h"

#include <cstdint>

namespace orv {

namespace {
std::uint32_t randomState = 1;
}

int random15() {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}

}  // namespace orv
