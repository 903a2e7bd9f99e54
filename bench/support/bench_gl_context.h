#pragma once
// The GL set-up every draw benchmark shares: a hidden window with the demo's
// 4.6 core context and an offscreen target of the benchmark's size, so results
// do not depend on the size the window got. Needs a display; on Mesa run with
//   MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
#include <memory>

#include "app/window_state.h"

namespace orv {
class OffscreenTarget;
}

namespace orv::bench {

class GlContext {
public:
    GlContext(int width, int height);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // False, with a message on standard error, when there is no context.
    bool ok() const { return target_ != nullptr; }

private:
    WindowState window_;
    std::unique_ptr<OffscreenTarget> target_;  // released before the window
};

}  // namespace orv::bench
