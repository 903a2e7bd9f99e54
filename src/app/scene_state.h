#pragma once
#include <memory>

namespace orv {

struct Light;
struct LightCollection;
struct Shader;
struct Texture;
struct Material;
struct Instance;
struct Tree;
struct Skybox;

// The process-wide shared owners of the scene, filled by the start-up build steps
// and read by the frame loop. release() drops them all; the entry point calls it
// while the GL context still exists, so every GL object is deleted before the
// window goes, whatever the order of static destruction.
struct SceneState {
    // Lights (buildLights).
    std::shared_ptr<Light> sunLight;
    std::shared_ptr<Light> fireworksLight1;
    std::shared_ptr<Light> fireworksLight2;
    std::shared_ptr<LightCollection> sceneLights;
    std::shared_ptr<LightCollection> leafLights;

    // General scene (buildGeneralScene).
    std::shared_ptr<Shader> generalShader;
    std::shared_ptr<Texture> sphereTexture;
    std::shared_ptr<Instance> sphereInstance;

    // Sky.
    std::shared_ptr<Skybox> skybox;

    // Tree (buildTreeScene).
    std::shared_ptr<Shader> leafShader;
    std::shared_ptr<Shader> branchShader;
    std::shared_ptr<Material> leafMaterial;
    std::shared_ptr<Tree> mainTree;

    // Falling leaves (setupFallingLeaves): the green-leaf texture the tree switches to
    // and the falling-leaves material the timeline darkens.
    std::shared_ptr<Texture> greenLeafTexture;
    std::shared_ptr<Material> fallingLeavesMaterial;

    // Falling leaves: the blossom texture of the falling-leaves material (a copy
    // of the tree's own, loaded separately).
    std::shared_ptr<Texture> fallingLeavesBlossomTexture;

    void release() { *this = SceneState{}; }
};

extern SceneState scene;

}  // namespace orv
