#pragma once
// The scene drawn with several samples a pixel: a multisampled colour and depth
// framebuffer that a frame draws into instead of its output, resolved into the
// output once the frame is drawn. The window and the capture tool's offscreen
// frames both take the resolved picture.
#include <iosfwd>
#include <memory>

#include "render/gl_name.h"

namespace orv {

class MultisampleTarget {
public:
    // A width × height target of `samples` samples a pixel, or of the most the
    // driver gives when that is fewer (one line on out says so). None, with one
    // line on out, when the driver cannot make it. Needs the GL context.
    static std::unique_ptr<MultisampleTarget> make(int width, int height, int samples, std::ostream& out);

    // Makes the target the draw framebuffer; the framebuffer bound until now
    // is where resolve() writes.
    void bind();
    // Writes the one-sample picture into the framebuffer bound before bind(),
    // and binds that one again.
    void resolve();

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    MultisampleTarget() = default;
    // Multisampled colour and depth; the colour resolved into a plain one
    // first, as a resolve straight into a window's own framebuffer is refused
    // when its format differs.
    GlName multisampled_;
    GlName colour_;
    GlName depth_;
    GlName resolved_;
    GlName resolvedColour_;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    int output_ = 0;
};

}  // namespace orv
