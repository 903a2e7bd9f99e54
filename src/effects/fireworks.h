#pragma once
// GPU fireworks: each system keeps its particles in two sets of shader storage
// arrays (position, state, colour; one vec4 per particle in each). A compute
// pass reads the current set, advances rockets and stars, launches new rockets
// and compacts the survivors into the other set through an atomic counter; the
// counter read back is the number of points the draw renders.
#include <array>
#include <cstdint>
#include <memory>

#include "effects/particle_movement.h"
#include "platform/clock.h"
#include "render/gl_name.h"
#include "render/matrix.h"

namespace orv {

inline constexpr std::uint32_t kFireworksCapacity = 200000;
inline constexpr std::uint32_t kFireworksRecordBytes = 16;  // one vec4, std430

// The shader sources, relative to the working directory.
inline constexpr const char* kFireworksComputePath = "./shaders/FireworkParticles.comp";
inline constexpr const char* kFireworksVertexPath = "./shaders/fireworks.vert";
inline constexpr const char* kFireworksGeometryPath = "./shaders/fireworks.geo";
inline constexpr const char* kFireworksFragmentPath = "./shaders/fireworks.frag";

class Fireworks {
public:
    float nearPlane = 0.0f;  // "zNear"
    float farPlane = 0.0f;   // "zFar"
    std::uint32_t capacity = 0;      // records per array, "MaxParticles"
    std::uint32_t activeCount = 0;   // live records in the current set
    float rocketLifetime = 0.0f;     // seconds, "RocketTTL"
    float starLifetime = 0.0f;       // seconds, "StarTTL"
    float pointSize = 0.0f;          // "ParticleSize"
    float launchClock = 0.0f;
    float launchDuration = 0.0f;
    bool launching = false;
    double launchRate = 0.0;         // rockets per second
    double launchCarry = 0.0;
    std::uint32_t launchedLastUpdate = 0;  // rockets the last update launched, for the soundtrack
    std::uint32_t starsPerBurst = 0;
    std::unique_ptr<IParticleMovement> launchMover;
    Vec3 launchPosition;
    std::array<GlName, 2> positionArrays;  // set 0, set 1
    std::array<GlName, 2> stateArrays;
    std::array<GlName, 2> colourArrays;
    std::array<GlName, 2> vertexArrays;
    std::int32_t currentSet = 0;  // the set holding the live particles
    GlName counterBuffer;
    GlName computeProgram;  // empty after a failed link
    GlName renderProgram;

    // Buffers, vertex arrays and both programs from the shader files, then
    // resetBuffers. The system owns them: they are deleted when it goes, which
    // must be while the context is current.
    void createResources();
    // Zeroes all six arrays and empties the system.
    void resetBuffers();
    // One simulation step of dt seconds on the GPU at the frame's time t (the
    // launch mover's clock); reads the live count back.
    void update(float dt, float t);
    // Additive points of the live particles; the caller decides the depth test.
    void draw(const Mat4& view, const Mat4& projection, float framebufferWidth, float framebufferHeight);
};

// The four systems, in the order the frame loop updates and draws them. Set up
// by setupFireworks; they live until releaseFireworks.
extern Fireworks* fireworks1;
extern Fireworks* fireworks2;
extern Fireworks* fireworks3;
extern Fireworks* fireworks4;

// The 2D texture the draw binds on unit 4 for a depth fade. Nothing creates
// one: the scene drawn after the fireworks covers them where it stands.
extern std::uint32_t fireworksDepthTexture;

// Builds the four systems with their launch movers, whose start times are read
// from clock. Needs a current context. A second call replaces the four systems,
// deleting the GL objects of the first ones.
void setupFireworks(Clock& clock);

// Destroys the four systems with their GL objects and empties the four pointers.
// Called with the rest of the scene, while the context is current.
void releaseFireworks();

}  // namespace orv
