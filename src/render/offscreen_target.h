#pragma once
#include "render/gl_name.h"

namespace orv {

// A colour + depth framebuffer of a chosen size, bound with its viewport while
// the object lives; the previous viewport and the default framebuffer come back
// when it goes. Renders at a size independent of any window.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

private:
    GlName framebuffer_;
    GlName colour_;
    GlName depth_;
    int previousViewport_[4] = {};
};

}  // namespace orv
