#pragma once
// The depth map the sun's shadow is read from: a square depth texture that
// compares in the sampler (a sampler2DShadow with linear filtering gives each
// tap a 2×2 percentage-closer filter), with its framebuffer. Outside the map
// the border's far depth reads as lit.
#include <iosfwd>
#include <memory>

#include "render/gl_name.h"

namespace orv {

class ShadowMap {
public:
    // The receivers' shaders sample the map from this texture unit.
    static constexpr int kTextureUnit = 5;

    // A map of size × size texels; none, with one line on out, when the driver
    // cannot make it. Needs the GL context.
    static std::unique_ptr<ShadowMap> make(int size, std::ostream& out);

    // Binds the map's framebuffer and viewport and clears its depth; the
    // framebuffer and viewport bound before come back with end().
    void begin();
    void end();

    // Binds the map to kTextureUnit for the receivers; unit 0 is left active,
    // as every other draw expects.
    void bindForReceivers() const;

    int size() const { return size_; }

private:
    ShadowMap() = default;
    GlName framebuffer_;
    GlName depth_;
    int size_ = 0;
    int previousFramebuffer_ = 0;
    int previousViewport_[4] = {};
};

}  // namespace orv
