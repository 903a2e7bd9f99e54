#include "tree_models.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/utf8_system.h"
#include "render/obj_parser.h"
#include "texture_square.h"
#include "trees/tree_assets.h"

namespace orv::treetool {

namespace {

MeshData readModel(const std::string& dataFolder, std::string_view relative) {
    std::ifstream in(orv::pathFromUtf8(dataFolder + "/" + std::string(relative)), std::ios::binary);
    if (!in) return {};
    std::ostringstream ignored;  // the reader reports on its own; the mesh is all that counts here
    return parseObj(in, ignored);
}

}  // namespace

TreeModels readTreeModels(const std::string& dataFolder) {
    return {readModel(dataFolder, kBranchModelPath), clipToTextureSquare(readModel(dataFolder, kLeafModelPath))};
}

}  // namespace orv::treetool
