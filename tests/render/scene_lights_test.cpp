/*
 * Builds a SceneLights with buildLights and checks what later rendering depends on: the initial
 * value of each light field, then which lights the two collections hold. The pointers are asserted
 * first because the remaining checks dereference them. Floats are compared exactly, so a value
 * that was computed and came out slightly off would fail.
 */
#include <gtest/gtest.h>

#include "render/light.h"
#include "render/scene_setup.h"

namespace orv {
namespace {

TEST(SceneLights, BuildLightsCreatesTheThreeLightsAndTwoCollections) {
    SceneLights scene;
    buildLights(scene);
    ASSERT_TRUE(scene.sunLight && scene.fireworksLight1 && scene.fireworksLight2);
    const Light& sun = *scene.sunLight;
    EXPECT_EQ(sun.ambient, (Vec3{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(sun.diffuse, (Vec3{0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(sun.specular, (Vec3{0.2f, 0.2f, 0.2f}));
    EXPECT_EQ(sun.position, (Vec3{10.0f, 50.0f, 0.0f}));
    EXPECT_EQ(sun.light_type, 0);

    for (const auto& [light, position] : {std::pair{scene.fireworksLight1, Vec3{0.0f, 30.0f, -2.0f}},
                                          std::pair{scene.fireworksLight2, Vec3{10.0f, 20.0f, 20.0f}}}) {
        EXPECT_EQ(light->ambient, (Vec3{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(light->diffuse, (Vec3{1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(light->specular, (Vec3{1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(light->position, position);
        EXPECT_EQ(light->light_type, 2);
    }
    for (const auto& light : {scene.sunLight, scene.fireworksLight1, scene.fireworksLight2}) {
        EXPECT_EQ(light->spot_direction, (Vec3{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(light->spot_cos_cutoff, 0.0f);
        EXPECT_EQ(light->spot_exponent, 0.0f);
    }

    // The collections share the lights the timeline writes to.
    ASSERT_TRUE(scene.sceneLights && scene.leafLights);
    // Comparing vectors of pointers compares addresses and order, so a collection holding an equal
    // copy of a light fails here, as does one listing the same lights the other way round.
    EXPECT_EQ(scene.sceneLights->lights, (std::vector{scene.sunLight, scene.fireworksLight1}));
    EXPECT_EQ(scene.leafLights->lights, (std::vector{scene.sunLight, scene.fireworksLight2}));
}

}  // namespace
}  // namespace orv
