#pragma once
// Start-up steps of the rendering core, called by the entry point in this order
// before the other scene steps.

namespace orv {

// Creates scene.sunLight, scene.fireworksLight1, scene.fireworksLight2 and the
// collections scene.sceneLights {sun, fireworks 1} and scene.leafLights
// {sun, fireworks 2}. No GL work.
void buildLights();

// Builds the general program, the sphere's texture (the first Texture, so the
// decoder's vertical flip is on from here) and the sphere instance: radius 15 at
// the origin, mirrored in x so its outside faces survive back-face culling.
// Fills scene.generalShader, scene.sphereTexture and scene.sphereInstance.
// Needs the GL context; run from the data folder.
void buildGeneralScene();

}  // namespace orv
