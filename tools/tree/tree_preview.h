#pragma once
// orvenna_tree preview: the tree alone, drawn by the demo's tree draw with its
// shaders, models and textures into an offscreen target, saved as PNG.
#include <iosfwd>
#include <string>

#include "bounds.h"
#include "grown_tree.h"

namespace orv::treetool {

struct PreviewOptions {
    int width = 800;
    int height = 800;
    bool green = false;  // the leaves after the season turns instead of the blossom
    std::string out;     // PNG path, absolute or relative to the current directory at the call
};

// Opens a hidden window with a GL 4.6 core context, loads the tree's data from
// the current directory (the data folder), draws the grown tree framed by its
// world bounds and writes the PNG. False, with a message on err, on failure.
bool renderPreview(GrownTree& grown, const Bounds& world, const PreviewOptions& options, std::ostream& err);

}  // namespace orv::treetool
