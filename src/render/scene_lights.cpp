#include <memory>

#include "render/light.h"
#include "render/scene_setup.h"

namespace orv {

void buildLights(SceneLights& scene) {
    // The frame loop's timeline rewrites the sun's diffuse level and both
    // fireworks lights' diffuse and specular levels; these are the start values.
    scene.sunLight = std::make_shared<Light>(Light{{0.1f, 0.1f, 0.1f}, {0.8f, 0.8f, 0.8f}, {0.2f, 0.2f, 0.2f},
                                                   {10.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0});
    scene.fireworksLight1 = std::make_shared<Light>(Light{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
                                                          {0.0f, 30.0f, -2.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 2});
    scene.fireworksLight2 = std::make_shared<Light>(Light{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
                                                          {10.0f, 20.0f, 20.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 2});
    scene.sceneLights = std::make_shared<LightCollection>(
        std::vector<std::shared_ptr<Light>>{scene.sunLight, scene.fireworksLight1});
    scene.leafLights = std::make_shared<LightCollection>(
        std::vector<std::shared_ptr<Light>>{scene.sunLight, scene.fireworksLight2});
}

}  // namespace orv
