#include "support/bench_gl_context.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>

#include "app/window.h"
#include "render/offscreen_target.h"

namespace orv::bench {

GlContext::GlContext(int width, int height) {
    reportGlfwErrors();
    if (!glfwInit()) {
        std::fprintf(stderr, "Error Initializing GLFW\n");
        return;
    }
    requestCoreContext();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window_ = glfwCreateWindow(width, height, "Orvenna benchmark", nullptr, nullptr);
    if (!window_) {
        std::fprintf(stderr, "no 4.6 core context\n");
        return;
    }
    glfwMakeContextCurrent(window_);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "GL entry points could not be loaded\n");
        return;
    }
    target_ = std::make_unique<OffscreenTarget>(width, height);
}

GlContext::~GlContext() {
    target_.reset();
    if (window_) glfwDestroyWindow(window_);
    glfwTerminate();
}

}  // namespace orv::bench
