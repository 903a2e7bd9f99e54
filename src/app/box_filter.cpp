/*
 * Shrinks an RGBA picture one output row at a time, summing each block's channels and then
 * dividing by the block's pixel count.
 */
#include "app/box_filter.h"

#include <cstddef>

namespace orv {

std::vector<std::uint8_t> boxFilter(const std::uint8_t* source, int width, int height, int factor) {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const auto f = static_cast<std::size_t>(factor);
    std::vector<std::uint8_t> target(w * h * 4);
    const std::size_t sourceRow = w * f * 4;
    // The divisor below, so factor must be at least 1.
    const std::size_t samples = f * f;
    // 32 bits hold 255 · factor² up to a factor of 4104.
    std::vector<std::uint32_t> sums(w * 4);
    for (std::size_t y = 0; y < h; ++y) {
        sums.assign(sums.size(), 0);
        for (std::size_t dy = 0; dy < f; ++dy) {
            const std::uint8_t* row = source + (y * f + dy) * sourceRow;
            for (std::size_t x = 0; x < w; ++x) {
                for (std::size_t dx = 0; dx < f; ++dx) {
                    const std::uint8_t* pixel = row + (x * f + dx) * 4;
                    for (std::size_t c = 0; c < 4; ++c) sums[x * 4 + c] += pixel[c];
                }
            }
        }
        std::uint8_t* out = target.data() + y * w * 4;
        for (std::size_t i = 0; i < w * 4; ++i) {
            // Adding half the divisor rounds to nearest: with factor 2, a sum of 9 gives 11 / 4 =
            // 2 and 10 gives 12 / 4 = 3.
            out[i] = static_cast<std::uint8_t>((sums[i] + samples / 2) / samples);
        }
    }
    return target;
}

}  // namespace orv
