#pragma once
// The demo's segment and leaf models, as the tool measures and exports them.
// Pure logic; no GL.
#include <string>

#include "render/mesh_data.h"

namespace orv::treetool {

struct TreeModels {
    MeshData branch;
    MeshData leaf;
};

// Reads the two models from the demo's data folder with the demo's OBJ reader;
// a model that cannot be read is empty. The leaf is cut to its texture's
// square, as the leaf stage draws it.
TreeModels readTreeModels(const std::string& dataFolder);

}  // namespace orv::treetool
