/*
 * Checks that a configured window size is kept without a word when both sides lie in 1 to 8192,
 * and is otherwise replaced by the screen's size with one message that names both sizes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "app/window_size.h"

namespace orv {
namespace {

TEST(WindowSize, UnusableSizesFallBackToTheScreenWithAMessage) {
    const WindowSize screen{2560, 1440};
    struct Case {
        WindowSize configured;
        bool usable;
    };
    // Each limit is tried on the value itself and one step outside it. One bad side discards the
    // whole size: 1920x0 gives 2560x1440, not 1920x1440. The INT_MAX and INT_MIN rows would
    // overflow an int if the check multiplied the sides or negated one.
    const Case cases[] = {
        {{1280, 720}, true},  {{1, 1}, true},         {{8192, 8192}, true},        {{0, 1080}, false},
        {{1920, 0}, false},   {{-1920, 1080}, false}, {{8193, 1080}, false},       {{1920, 40000}, false},
        {{INT_MAX, INT_MAX}, false}, {{INT_MIN, 1080}, false},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        const WindowSize used = usableWindowSize(c.configured, screen, out);
        const std::string label = std::to_string(c.configured.width) + "x" + std::to_string(c.configured.height);
        if (c.usable) {
            EXPECT_EQ(used.width, c.configured.width) << label;
            EXPECT_EQ(used.height, c.configured.height) << label;
            EXPECT_EQ(out.str(), "") << label;
        } else {
            EXPECT_EQ(used.width, screen.width) << label;
            EXPECT_EQ(used.height, screen.height) << label;
            EXPECT_EQ(out.str(), "Window size " + label +
                                     " cannot be used (each side must be 1 to 8192); using the screen's "
                                     "2560x1440 instead.\n")
                << label;
        }
    }
}

}  // namespace
}  // namespace orv
