/*
 * Turns a grown tree into a PNG without showing anything: a hidden window supplies the GL context,
 * the tree is drawn into an offscreen target, and the pixels are read back and written out. The
 * context has to outlive the drawing, so the window is closed last.
 */
#include "tree_preview.h"

#include <GL/glew.h>

#include <ostream>
#include <sstream>

#include "app/frame_capture.h"
#include "app/window.h"
#include "framing.h"
#include "midday_tree.h"
#include "render/offscreen_target.h"

namespace orv::treetool {

namespace {

constexpr float kFieldOfViewDegrees = 45.0f;

Image drawTree(GrownTree& grown, const Bounds& world, const PreviewOptions& options) {
    MiddayTree tree;
    // The matrices are handed over by move, so the grown tree's segment and leaf counts can't be
    // relied on afterwards; the preview command builds its report before it gets here.
    tree.grow(grown.generator, std::move(grown.branchMatrices), std::move(grown.leafMatrices));
    tree.showGreenLeaves(options.green);

    const float aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
    const Framing f = frameBounds(world, kFieldOfViewDegrees * kDegreesToRadians, aspect);

    const OffscreenTarget target(options.width, options.height);
    tree.draw(f.view, f.projection);
    return readFramebuffer(options.width, options.height);
}

}  // namespace

bool renderPreview(GrownTree& grown, const Bounds& world, const PreviewOptions& options, std::ostream& err) {
    WindowState window;
    std::ostringstream why;
    if (!openHiddenWindow(window, 64, 64, "orvenna_tree", why)) {
        err << "orvenna_tree: the preview needs a display with an OpenGL 4.6 core context (" << why.str()
            << "): " << windowFailureHint() << '\n';
        return false;
    }
    const Image image = drawTree(grown, world, options);  // every GL object is gone when it returns
    const bool written = writePng(image, options.out);
    closeWindow(window);
    return written;
}

}  // namespace orv::treetool
