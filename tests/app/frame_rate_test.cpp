#include "app/frame_rate.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameRate, SlowStartPrintsOnTheFirstFrameWithACountOfOne) {
    orv::FrameRateCounter counter;
    EXPECT_TRUE(counter.addFrame(3.0f));  // the first dt covers all of start-up
    EXPECT_EQ(counter.lastFrameRate, 1);
    EXPECT_EQ(counter.averageFrameRate, 0);  // (0 + 1) / 2 truncates toward zero
}

TEST(FrameRate, CountsFramesPerSecondAndAveragesEveryFrame) {
    orv::FrameRateCounter counter;
    int printed = 0;
    for (int i = 0; i < 100; ++i) printed += counter.addFrame(0.015625f);  // 64 per second, exact in binary
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(counter.lastFrameRate, 64);
    EXPECT_EQ(counter.frameCounter, 36u);
    // Halved toward 64 on each of the 36 frames since the print: it has arrived.
    EXPECT_EQ(counter.averageFrameRate, 63);
}

}  // namespace
