#pragma once
// Start-up steps of the rendering core, called by the entry point in this order
// before the other scene steps. Each fills the part of the scene it owns, handed
// in by the caller.
#include <memory>

namespace orv {

struct Light;
struct LightCollection;
struct Shader;
struct Texture;
struct Instance;

// The scene's lights and the two collections the draws use.
struct SceneLights {
    std::shared_ptr<Light> sunLight;
    std::shared_ptr<Light> fireworksLight1;
    std::shared_ptr<Light> fireworksLight2;
    std::shared_ptr<LightCollection> sceneLights;
    std::shared_ptr<LightCollection> leafLights;
};

// The general program and the textured sphere.
struct GeneralScene {
    std::shared_ptr<Shader> generalShader;
    std::shared_ptr<Texture> sphereTexture;
    std::shared_ptr<Instance> sphereInstance;
};

// Creates sunLight, fireworksLight1, fireworksLight2 and the collections
// sceneLights {sun, fireworks 1} and leafLights {sun, fireworks 2}. No GL work.
void buildLights(SceneLights& scene);

// Builds the general program, the sphere's texture (the first Texture, so the
// decoder's vertical flip is on from here) and the sphere instance: radius 15 at
// the origin, mirrored in x so its outside faces survive back-face culling.
// Needs the GL context; run from the data folder.
void buildGeneralScene(GeneralScene& scene);

}  // namespace orv
