// Runs the falling-leaves step over arbitrary frame times and random draws.
// Beyond the sanitizers' checks, every record must stay drawable: finite
// positions, a size of 0 (unborn) or within the birth range, opacity 1 once
// written, and a cross-fade value within [0, 1].
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "effects/falling_leaves.h"

namespace {

const std::uint8_t* draws = nullptr;
std::size_t drawsLeft = 0;

// Two input bytes per draw; once they run out, a draw that never wins a birth.
int scriptedDraw() {
    if (drawsLeft < 2) return 32767;
    const int v = ((draws[0] << 8) | draws[1]) & 0x7FFF;
    draws += 2;
    drawsLeft -= 2;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    float leafSwitch = 0.0f;
    std::memcpy(&leafSwitch, data, sizeof leafSwitch);  // the configuration accepts any finite value
    if (!std::isfinite(leafSwitch)) return 0;
    data += 4;
    size -= 4;
    // First half: one frame time per byte, 0 to 0.25 s; second half: the draws.
    const std::size_t frames = size / 2;
    draws = data + frames;
    drawsLeft = size - frames;

    orv::FallingLeaves leaves(nullptr);
    leaves.stopTime = 60.0f;
    leaves.elapsed = 0.0f;
    leaves.switchStart = leafSwitch - 9.0f;
    leaves.switchDuration = 4.0f;
    leaves.spawnCentre = {-0.0351089f, 17.1536f, -0.0129495f};
    for (orv::LeafParticle& p : leaves.particles) p.maxLife = -10.0f;

    for (std::size_t f = 0; f < frames; ++f) {
        const float dt = static_cast<float>(data[f]) / 255.0f * 0.25f;
        const bool stepped = leaves.step(dt, scriptedDraw);
        if (stepped != leaves.active) std::abort();
        const float mix = leaves.texMix();
        if (!(mix >= 0.0f && mix <= 1.0f)) std::abort();
        if (!stepped) continue;
        for (const orv::LeafInstance& inst : leaves.instances) {
            if (!std::isfinite(inst.position.x) || !std::isfinite(inst.position.y) ||
                !std::isfinite(inst.position.z) || !std::isfinite(inst.rotation))
                std::abort();
            if (inst.size != 0.0f && !(inst.size >= 0.0599f && inst.size <= 0.2401f)) std::abort();
            if (inst.opacity != 1.0f) std::abort();
        }
    }
    return 0;
}
