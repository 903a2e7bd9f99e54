/*
 * Opens a hidden window, then the offscreen target, which stays null if the window fails.
 */
#include "support/bench_gl_context.h"

#include <iostream>

#include "app/window.h"
#include "render/offscreen_target.h"

namespace orv::bench {

GlContext::GlContext(int width, int height) {
    if (!openHiddenWindow(window_, width, height, "Orvenna benchmark", std::cerr)) {
        std::cerr << '\n';
        return;
    }
    target_ = std::make_unique<OffscreenTarget>(width, height);
}

GlContext::~GlContext() {
    // Left to member destruction, the target would be released only after closeWindow.
    target_.reset();
    closeWindow(window_);
}

}  // namespace orv::bench
