#pragma once
// The frame's passes, for measuring what each one costs. The demo runs without
// a probe; the frame benchmark brackets every pass with its queries.
#include <array>
#include <cstddef>
#include <string_view>

namespace orv {

// The shadow map is drawn only when what casts changes; the resolve runs on
// multisampled frames. Both are measured wherever they run in the frame.
enum class Pass { Sky, FireworksUpdate, Fireworks, Sphere, Branches, Leaves, FallingLeaves, ShadowMap, Resolve };

inline constexpr std::array<std::string_view, static_cast<std::size_t>(Pass::Resolve) + 1> kPassNames{
    "sky",    "fireworks update", "fireworks",  "sphere", "branches",
    "leaves", "falling leaves",   "shadow map", "resolve"};

class PassProbe {
public:
    virtual void begin(Pass pass) = 0;
    virtual void end(Pass pass) = 0;

protected:
    ~PassProbe() = default;
};

// Brackets one pass for the probe, if there is one.
class ScopedPass {
public:
    ScopedPass(PassProbe* probe, Pass pass) : probe_(probe), pass_(pass) {
        if (probe_) probe_->begin(pass_);
    }
    ~ScopedPass() {
        if (probe_) probe_->end(pass_);
    }
    ScopedPass(const ScopedPass&) = delete;
    ScopedPass& operator=(const ScopedPass&) = delete;

private:
    PassProbe* probe_;
    Pass pass_;
};

}  // namespace orv
