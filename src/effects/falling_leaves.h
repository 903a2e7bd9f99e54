#pragma once
// Falling leaves and petals: a CPU particle system of small textured quads born
// in the air above the tree that drift away sideways and down, swaying, bobbing
// and spinning. Each frame the simulation step (pure, in orvenna_core) fills the
// per-instance records; the GL side uploads them and draws all quads with one
// instanced draw that cross-fades from the blossom texture to the green leaf.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/random15.h"
#include "render/gl_name.h"
#include "render/matrix.h"

namespace orv {

struct LightCollection;
struct Material;
struct Shader;
struct Texture;

// Simulation state of one particle (CPU only).
struct LeafParticle {
    Vec3 position;       // drawn world position, recomputed every step
    Vec3 velocity;       // of the base position, units per second
    float rotation = 0.0f;       // spin angle, radians
    float rotationSpeed = 0.0f;  // radians per second
    float life = 0.0f;           // seconds left
    float maxLife = 0.0f;        // lifetime at birth; negative: not born yet
    float size = 0.0f;           // quad scale
    float seed = 0.0f;           // the particle's random draw in [0, 1]
    Vec3 basePosition;           // drifting centre of the sway
    float swayRadius = 0.0f;
    float swayAngle = 0.0f;      // radians
    float swaySpeed = 0.0f;      // radians per second
    float bobAmplitude = 0.0f;
};

// One record of the per-instance vertex buffer, shared with shaders/leaves.vert:
// location 1 position, 2 size, 3 rotation, 4 opacity (always 1).
struct LeafInstance {
    Vec3 position;
    float size = 0.0f;
    float rotation = 0.0f;
    float opacity = 0.0f;
};
static_assert(sizeof(LeafInstance) == 24, "the instance buffer layout is 6 tightly packed floats");

inline constexpr std::uint32_t kFallingLeafCount = 600;

// A source of integers in 0..32767. The demo draws from random15(); tests give
// scripted sequences.
using RandomDraw = int (*)();

// The particle born with the two unit draws a and b (each in [0, 1]): every
// field but the height offset follows a alone.
LeafParticle birthParticle(Vec3 spawnCentre, float a, float b);

// How far the petal-to-leaf cross-fade has gone at the given time, 0 to 1; a
// duration of 0 or less makes it a step at start.
float switchProgress(float elapsed, float start, float duration);

struct FallingLeaves {
    std::vector<LeafParticle> particles;
    std::vector<LeafInstance> instances;  // CPU copy of the instance buffer
    std::uint32_t count = kFallingLeafCount;

    GlName vertexArray;
    GlName quadBuffer;      // the 4 quad corners
    GlName instanceBuffer;  // count × 24 bytes
    std::uint32_t program = 0;         // owned by shader; 0: no program, the draw is skipped
    std::uint32_t leafTexture = 0;     // bound to unit 1
    std::uint32_t petalTexture = 0;    // bound to unit 2
    std::shared_ptr<Shader> shader;    // wraps program, for the light uniforms

    bool active = true;           // false: update and draw do nothing
    float stopTime = 0.0f;        // on the system clock; 0 or less never stops
    float elapsed = 5.0f;         // the system clock, advanced only by step
    float switchDuration = 1.0f;  // length of the petal-to-leaf cross-fade
    float switchStart = 3.0f;     // system-clock time at which the cross-fade begins
    std::shared_ptr<Material> material;
    Vec3 spawnCentre;

    // Whether program linked. A program that failed to link cannot be made
    // current, so drawing would run with whatever program was current before.
    bool programLinked = false;
    // Keep the textures whose names leafTexture and petalTexture copy alive for
    // as long as the system binds them.
    std::shared_ptr<Texture> leafTextureOwner;
    std::shared_ptr<Texture> petalTextureOwner;

    explicit FallingLeaves(std::shared_ptr<Material> leavesMaterial);

    // A freshly born particle: draws a, then b.
    LeafParticle respawn(RandomDraw random = random15) const;

    // Advances the clock and every particle by dt seconds and fills instances.
    // Returns false, touching no particle, when the system is inactive or its
    // clock has just passed the stop time (it then turns inactive for good).
    bool step(float dt, RandomDraw random = random15);

    // The demo's start state: every particle unborn, the clock at 0, active until
    // 60 s, the petal-to-leaf cross-fade ending at the tree's leaf switch (in
    // seconds of the timeline), born above the top of the tree.
    void start(float leafSwitch);

    // "uTexMix": 1 shows the petal, 0 the leaf.
    float texMix() const { return 1.0f - switchProgress(elapsed, switchStart, switchDuration); }

    // GL side (orvenna_gl).
    void createBuffers();
    void createProgram();
    void uploadInstances() const;
    void draw(const Mat4& view, const Mat4& projection, Vec3 cameraPosition,
              const std::shared_ptr<LightCollection>& lights) const;
};

// The one system, created by setupFallingLeaves and never released.
extern FallingLeaves* fallingLeaves;

// What the falling leaves' start-up shares with the rest of the scene: the
// green-leaf texture the tree switches to, the material the timeline darkens and
// the blossom texture of that material (a copy of the tree's own, loaded
// separately).
struct FallingLeavesScene {
    std::shared_ptr<Texture> greenLeafTexture;
    std::shared_ptr<Material> fallingLeavesMaterial;
    std::shared_ptr<Texture> fallingLeavesBlossomTexture;
};

// Start-up: the blossom texture and falling-leaves material, the system with its
// buffers and program, and the green-leaf texture; fills every field of scene.
// Run from the data folder with the GL context current. A second call replaces
// the first system, deleting its GL objects.
void setupFallingLeaves(FallingLeavesScene& scene);

// The frame's step of the global system, then the upload of its instances.
void updateFallingLeaves(float dt);

// Steps the global system through frames of dt seconds, then uploads once: the
// frames the demo ran before a capture's first one.
void advanceFallingLeaves(float dt, int frames);

// Draws every particle of the global system with the given lights.
void drawFallingLeaves(const Mat4& view, const Mat4& projection, Vec3 cameraPosition,
                       std::shared_ptr<LightCollection> lights);

}  // namespace orv
