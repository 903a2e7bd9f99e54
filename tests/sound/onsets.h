#pragma once
// Finds where bursts open in a stereo render: the moments when the band of
// their crack (5 to 12 kHz) jumps far above what it held just before. Whistles
// and pads glide in below it; crackles are too short and too bright to count.
#include <cstdint>
#include <vector>

namespace orv::sound::test {

// Onset times in seconds from the first sample of `interleaved` (48 kHz).
std::vector<double> findOnsets(const std::vector<float>& interleaved, float floorRatio = 0.01f);

// The largest distance from any of `found` to the nearest of `expected`, in
// seconds; infinity when one list is empty.
double farthestFrom(const std::vector<double>& found, const std::vector<double>& expected);

}  // namespace orv::sound::test
