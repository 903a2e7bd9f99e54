#pragma once

namespace orv {

// Pseudo-random integers in 0..32767 from one process-wide generator that is
// never seeded. It is our own linear congruential generator (multiplier 214013,
// increment 2531011, bits 16..30 of the state), so the sequence is the same on
// every platform and compiler.
int random15();

inline constexpr int kRandom15Max = 32767;

}  // namespace orv
