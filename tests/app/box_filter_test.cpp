#include "app/box_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Each block becomes its mean, rounded to the nearest; the blocks keep their
// places, whichever way the rows run.
TEST(BoxFilter, EachBlockBecomesItsMean) {
    // 4×2 pixels drawn at 2×: two blocks side by side, on two rows of blocks.
    std::vector<std::uint8_t> big(8 * 4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = &big[static_cast<std::size_t>(y * 8 + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 10 + y);  // a ramp
            p[1] = (x + y) % 2 == 0 ? 255 : 0;           // a checkerboard: grey once filtered
            p[2] = static_cast<std::uint8_t>(y < 2 ? 0 : 200);
            p[3] = 255;
        }
    }
    const std::vector<std::uint8_t> small = orv::boxFilter(big.data(), 4, 2, 2);
    ASSERT_EQ(small.size(), 4u * 2u * 4u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::uint8_t* p = &small[static_cast<std::size_t>(y * 4 + x) * 4];
            // Mean of 20x + {0,10} + 2y + {0,1}: 20x + 2y + 5.5, rounded up.
            EXPECT_EQ(p[0], 20 * x + 2 * y + 6) << x << ',' << y;
            EXPECT_EQ(p[1], 128) << x << ',' << y;  // 510 / 4 = 127.5
            EXPECT_EQ(p[2], y == 0 ? 0 : 200);
            EXPECT_EQ(p[3], 255);
        }
    }
    // A factor of 1 copies.
    EXPECT_EQ(orv::boxFilter(big.data(), 8, 4, 1), big);
}

}  // namespace
