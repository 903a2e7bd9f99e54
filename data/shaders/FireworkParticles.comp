#version 460 core
// One step of a fireworks system. Each invocation below ActiveCount advances one
// live particle of the read set; the next SpawnRockets invocations launch one
// rocket each. Survivors and new particles are appended to the write set at
// indices taken from the atomic counter, so the write set stays compact.
//
// Records (one vec4 each, std430):
//   position: xyz world position, w seconds of life left
//   state:    xyz velocity (units per second), w identity: a whole number
//             1..2^24-1, positive for a rocket, negative for a star
//   colour:   rgb colour, a brightness (0..1), rewritten every step
//
// The slots come in no fixed order, so anything that varies per particle
// (flicker, twinkle) hashes its identity, given at birth, never its slot.
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

layout(std430, binding = 0) readonly buffer ReadPositions { vec4 readPosition[]; };
layout(std430, binding = 1) readonly buffer ReadStates { vec4 readState[]; };
layout(std430, binding = 2) readonly buffer ReadColours { vec4 readColour[]; };
layout(std430, binding = 3) writeonly buffer WritePositions { vec4 writePosition[]; };
layout(std430, binding = 4) writeonly buffer WriteStates { vec4 writeState[]; };
layout(std430, binding = 5) writeonly buffer WriteColours { vec4 writeColour[]; };
layout(binding = 6, offset = 0) uniform atomic_uint liveCount;

uniform vec3 LaunchAreaMin;
uniform vec3 LaunchAreaMax;
uniform float DeltaT;
uniform uint MaxParticles;
uniform uint ActiveCount;
uniform uint SpawnRockets;
uniform float RocketTTL;
uniform float StarTTL;
uniform vec3 LaunchPosition;
uniform uint StarsPerBurst;

const float kRocketRise = 22.0;     // units of climb that put a burst at the peak
const float kRocketSpreadX = 22.0;  // how far from the launch point bursts land,
const float kRocketSpreadZ = 12.0;  // across and along the view of the flight
const float kStarGravity = 1.6;     // stars are light: they drift down slowly
const float kStarDrag = 1.1;        // per second; a burst swells, then hangs
const float kBurstSpeed = 6.5;      // units per second at the burst's edge
const float kOpenFraction = 0.6;   // a star brightens until its burst has opened this far,
const float kBrightSeconds = 1.0;  // burns at full strength until this age,
const float kFadeSeconds = 1.0;    // then dims over this long and stays dark

const uint kIdentities = 16777215u;  // 1..2^24-1: whole numbers a float holds exactly

uint hash(uint x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float unit(inout uint seed) {  // 0..1
    seed = hash(seed);
    return float(seed >> 8) * (1.0 / 16777216.0);
}

// Stable across steps, different per particle and per moment.
uint seedFrom(vec4 a, vec4 b) {
    return hash(floatBitsToUint(a.x) ^ hash(floatBitsToUint(a.y) ^ hash(floatBitsToUint(a.z) ^
           hash(floatBitsToUint(b.x) ^ hash(floatBitsToUint(b.z) ^ 0x9e3779b9U)))));
}

vec3 burstColour(inout uint seed) {
    const vec3 palette[8] = vec3[8](
        vec3(1.0, 0.12, 0.08),  // red
        vec3(0.2, 1.0, 0.15),   // green
        vec3(0.2, 0.35, 1.0),   // blue
        vec3(1.0, 0.62, 0.1),   // gold
        vec3(0.75, 0.2, 1.0),   // violet
        vec3(0.1, 0.9, 1.0),    // cyan
        vec3(1.0, 0.3, 0.6),    // pink
        vec3(0.7, 0.72, 0.8));  // silver
    return palette[min(uint(unit(seed) * 8.0), 7u)];
}

void append(vec4 position, vec4 state, vec4 colour) {
    uint index = atomicCounterIncrement(liveCount);
    if (index >= MaxParticles) {
        atomicCounterDecrement(liveCount);  // full: the particle is dropped
        return;
    }
    writePosition[index] = position;
    writeState[index] = state;
    writeColour[index] = colour;
}

// The n-th of a run of identities from a hashed start; distinct over a run
// shorter than kIdentities.
float identity(uint start, uint n) { return float(1u + (start % kIdentities + n) % kIdentities); }

uint identityOf(vec4 state) { return uint(abs(state.w)); }

// 0..1, the same for the particle at the same life left however the slots fall.
float particleNoise(vec4 state, float left) {
    return float(hash(identityOf(state) ^ hash(floatBitsToUint(left))) & 255u) / 255.0;
}

float rocketGravity() { return 2.0 * kRocketRise / max(RocketTTL * RocketTTL, 1e-4); }

// A rocket starts at LaunchPosition, below the planet's horizon under the tree,
// and leans outward so that the bursts spread over the sky around the crown.
void launchRocket(uint n) {
    uint launch = hash(floatBitsToUint(LaunchPosition.x) ^ hash(ActiveCount + 0x51ed27U));
    uint seed = hash(n ^ launch);
    float id = identity(hash(launch ^ 0x2545f491U), n);  // the step's rockets get distinct ones
    float ttl = max(RocketTTL, 1e-4);
    // Climbs to its peak (kRocketRise × 0.5..1.0) when its lifetime runs out.
    float climb = rocketGravity() * ttl * mix(0.75, 1.0, unit(seed));
    float angle = unit(seed) * 6.2831853;
    float reach = sqrt(unit(seed));  // even over the disc of burst points
    vec2 drift = reach * vec2(kRocketSpreadX * cos(angle), kRocketSpreadZ * sin(angle)) / ttl;
    vec3 velocity = vec3(drift.x, climb, drift.y);
    append(vec4(LaunchPosition, RocketTTL), vec4(velocity, id), vec4(1.0, 0.7, 0.35, 1.0));
}

void burst(vec3 at, vec4 rocketState) {
    uint seed = seedFrom(vec4(at, 0.0), rocketState);
    vec3 first = burstColour(seed);
    vec3 second = unit(seed) < 0.4 ? burstColour(seed) : first;
    float size = mix(0.75, 1.2, unit(seed));
    uint firstStar = hash(identityOf(rocketState) ^ 0x68e31da4U);  // the burst's stars get distinct ones

    // Reserve the whole burst at once, then give back what does not fit.
    uint base = atomicCounterAdd(liveCount, StarsPerBurst);
    uint room = base < MaxParticles ? min(StarsPerBurst, MaxParticles - base) : 0u;
    if (room < StarsPerBurst) atomicCounterSubtract(liveCount, StarsPerBurst - room);

    for (uint s = 0u; s < room; ++s) {
        float z = unit(seed) * 2.0 - 1.0;
        float angle = unit(seed) * 6.2831853;
        vec3 direction = vec3(sqrt(1.0 - z * z) * vec2(cos(angle), sin(angle)), z).xzy;
        // Most stars sit on the shell, a few fill the inside.
        float speed = kBurstSpeed * size * (unit(seed) < 0.8 ? mix(0.85, 1.0, unit(seed)) : unit(seed));
        // Every star carries its own strength in its colour, so a burst glitters:
        // a few bright stars among many faint ones.
        float strength = unit(seed);
        vec3 colour = ((s & 1u) == 0u ? first : second) * mix(0.2, 1.0, strength * strength);
        uint index = base + s;
        writePosition[index] = vec4(at, StarTTL);
        writeState[index] = vec4(direction * speed + rocketState.xyz * 0.2, -identity(firstStar, s));
        writeColour[index] = vec4(colour, 1.0);
    }
}

// A star's brightness at age seconds. All the burst's stars start at one
// point, so a star brightens with the area its burst covers (the square of
// the fraction of its final radius that the drag lets it reach): the sum over
// the burst stays about the same instead of a white dot at its start. It then
// burns at full strength and falls quickly to dark. It stays alive, falling
// unseen, until its lifetime ends.
float starBrightness(float age) {
    float rise = clamp((1.0 - exp(-kStarDrag * age)) / kOpenFraction, 0.0, 1.0);
    float fall = 1.0 - clamp((age - kBrightSeconds) / kFadeSeconds, 0.0, 1.0);
    return rise * rise * fall * fall;
}

void advance(uint i) {
    vec4 position = readPosition[i];
    vec4 state = readState[i];
    vec4 colour = readColour[i];
    float left = position.w - DeltaT;
    bool rocket = state.w > 0.0;

    if (rocket) {
        if (left <= 0.0) {
            burst(position.xyz, state);
            return;
        }
        state.y -= rocketGravity() * DeltaT;
        position.xyz += state.xyz * DeltaT;
        colour.a = 0.75 + 0.25 * particleNoise(state, left);
    } else {
        if (left <= 0.0) return;
        state.xyz *= exp(-kStarDrag * DeltaT);
        state.y -= kStarGravity * DeltaT;
        position.xyz += state.xyz * DeltaT;
        float brightness = starBrightness(StarTTL - left);
        // Dying stars twinkle.
        if (brightness > 0.0 && brightness < 0.3 && particleNoise(state, left) < 0.25) brightness *= 3.0;
        colour.a = min(brightness, 1.0);
    }
    position.w = left;
    append(position, state, colour);
}

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i < ActiveCount) {
        if (i < MaxParticles) advance(i);
    } else if (i - ActiveCount < SpawnRockets) {
        launchRocket(i - ActiveCount);
    }
}
