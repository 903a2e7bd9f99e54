/*
 * Feeds width and height pairs one by one to a size checker, comparing each answer and the final
 * verdict with a table, then checks the file paths built from a sky prefix and a face index.
 */
#include "effects/sky_faces.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orv {
namespace {

TEST(CubeFaceSizes, SixSquareFacesOfOneSizeMakeAMapAndOthersAreLeftOut) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> faces;
        std::vector<bool> taken;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"six of one size", {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}, {1, 1, 1, 1, 1, 1}, true},
        {"not square", {{4, 4}, {4, 3}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}, {1, 0, 1, 1, 1, 1}, false},
        {"the first face sets the size", {{8, 8}, {4, 4}, {8, 8}}, {1, 0, 1}, false},
        {"a non-square first face sets nothing", {{4, 2}, {2, 2}, {4, 4}}, {0, 1, 0}, false},
        {"five only", {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}, {1, 1, 1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh checker, because the first accepted face decides later answers:
        // after 8x8 a 4x4 face is refused, yet the next 8x8 is still taken.
        CubeFaceSizes sizes;
        for (std::size_t i = 0; i < c.faces.size(); ++i) {
            EXPECT_EQ(sizes.take(c.faces[i].first, c.faces[i].second), c.taken[i]) << c.what << ", face " << i;
        }
        EXPECT_EQ(sizes.complete(), c.complete) << c.what;
    }
}

TEST(SkyFacePath, PrefixUnderscoreFaceWordPng) {
    EXPECT_EQ(skyFacePath(kNightSkyPrefix, 3), "./skybox_textures/night_small_ny.png");
    EXPECT_EQ(skyFacePath(kDaySkyPrefix, 0), "./skybox_textures/day_px.png");
    EXPECT_EQ(skyFacePath(kNightSkyPrefix, 5), "./skybox_textures/night_small_nz.png");
}

}  // namespace
}  // namespace orv
