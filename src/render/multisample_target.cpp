/*
 * Gives a frame several samples a pixel by drawing it into an offscreen framebuffer and copying
 * the result to the real output. make builds two framebuffers, one multisampled with depth and one
 * plain, and hands back a target only if the driver accepts both. For each frame, bind comes
 * before the drawing and resolve after it; the two share the output framebuffer that bind
 * remembered.
 */
#include "render/multisample_target.h"

#include <GL/glew.h>

#include <algorithm>
#include <ostream>

namespace orv {

namespace {

// Storage goes to the bound renderbuffer, so binding comes first. The new one is left bound, and
// make clears that at its end. Zero samples gives a plain, single-sample buffer.
GlName renderbuffer(int samples, GLenum format, int width, int height) {
    GlName name = makeGlRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, name.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    return name;
}

}  // namespace

std::unique_ptr<MultisampleTarget> MultisampleTarget::make(int width, int height, int samples, std::ostream& out) {
    // Starting from 0 means that a query which writes nothing ends in a refusal below.
    GLint most = 0;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (most < 2) {
        out << "Antialiasing is off: the graphics driver gives one sample a pixel" << std::endl;
        return nullptr;
    }
    if (width < 1 || height < 1 || width > largest || height > largest) {
        out << "Antialiasing is off: the graphics driver cannot draw " << width << "x" << height
            << " pixels multisampled" << std::endl;
        return nullptr;
    }
    // Uses new directly, since the constructor is private and std::make_unique could not reach it.
    std::unique_ptr<MultisampleTarget> target(new MultisampleTarget);
    target->width_ = width;
    target->height_ = height;
    // Asked for 8 where the driver gives 4, the target uses 4 and the message below says so.
    target->samples_ = std::min(samples, static_cast<int>(most));
    if (target->samples_ < samples) {
        out << "antialiasing=" << samples << " is more than the graphics driver gives; using " << target->samples_
            << std::endl;
    }

    // Building the target changes the draw framebuffer, so the caller's binding is kept here and
    // put back before the result is judged.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGetError();  // only what the target's own calls raise counts below

    // Colour and depth must have the same sample count, or the framebuffer is not complete.
    target->colour_ = renderbuffer(target->samples_, GL_RGBA8, width, height);
    target->depth_ = renderbuffer(target->samples_, GL_DEPTH24_STENCIL8, width, height);
    target->multisampled_ = makeGlFramebuffer();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->multisampled_.get());
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->colour_.get());
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              target->depth_.get());
    // Tested now because the status is that of the bound framebuffer, and the next bind replaces
    // it.
    bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // Has the same colour format as the multisampled buffer, which lets the first blit in resolve
    // match. No depth is attached, as only colour is copied on.
    target->resolvedColour_ = renderbuffer(0, GL_RGBA8, width, height);
    target->resolved_ = makeGlFramebuffer();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->resolved_.get());
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              target->resolvedColour_.get());
    complete = complete && glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Completeness alone is not enough: storage that could not be allocated shows up as a GL
    // error.
    if (!complete || glGetError() != GL_NO_ERROR) {
        out << "Antialiasing is off: the graphics driver cannot draw " << target->samples_ << " samples a pixel at "
            << width << "x" << height << std::endl;
        return nullptr;
    }
    return target;
}

// The output is looked up on every call, so it may differ from frame to frame. A second bind
// without a resolve between them would remember the target itself as the output.
void MultisampleTarget::bind() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &output_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, multisampled_.get());
}

// Works in two blits: the first merges the samples of each pixel into the plain framebuffer, the
// second copies that picture to the output. Source and destination rectangles are equal, as a
// multisampled source requires. Depth stays behind, so later drawing into the output cannot be
// tested against the scene.
void MultisampleTarget::resolve() {
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.get());
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(output_));
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
}

}  // namespace orv
