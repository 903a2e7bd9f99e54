/*
 * Builds a framebuffer with colour and depth-stencil renderbuffers and leaves it bound, so draws
 * land in it until the object goes. The constructor saves the old viewport before setting its own,
 * and the destructor puts it back. Both need the GL context current.
 */
#include "render/offscreen_target.h"

#include <GL/glew.h>

namespace orv {

OffscreenTarget::OffscreenTarget(int width, int height) {
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    framebuffer_ = makeGlFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    colour_ = makeGlRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, colour_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_.get());
    depth_ = makeGlRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
    // Depth and stencil share one packed buffer, so a single attachment serves both.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
    glViewport(0, 0, width, height);
}

OffscreenTarget::~OffscreenTarget() {
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The names go with their owners, in reverse order of creation.
}

}  // namespace orv
