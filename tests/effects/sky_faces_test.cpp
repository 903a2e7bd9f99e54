#include "effects/sky_faces.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(SkyFacePath, PrefixUnderscoreFaceWordPng) {
    EXPECT_EQ(skyFacePath(kNightSkyPrefix, 3), "./skybox_textures/night_small_ny.png");
    EXPECT_EQ(skyFacePath(kDaySkyPrefix, 0), "./skybox_textures/day_px.png");
    EXPECT_EQ(skyFacePath(kNightSkyPrefix, 5), "./skybox_textures/night_small_nz.png");
}

}  // namespace
}  // namespace orv
