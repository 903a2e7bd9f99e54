#pragma once
// A picture drawn `factor` times as wide and as high, brought down to its size:
// each factor × factor block of pixels averaged into one, as offline renderers
// filter their many samples a pixel.
#include <cstdint>
#include <vector>

namespace orv {

// source holds (width · factor) × (height · factor) RGBA pixels, row by row;
// the result width × height, its rows in the same order. Each channel is the
// block's mean, rounded to the nearest.
std::vector<std::uint8_t> boxFilter(const std::uint8_t* source, int width, int height, int factor);

}  // namespace orv
