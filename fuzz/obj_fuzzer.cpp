// Feeds arbitrary text to the OBJ reader. Beyond the sanitizers' checks, the
// result must keep its shape: 8 floats per index and indices 0, 1, 2, ...
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "render/obj_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream messages;
    const orv::MeshData mesh = orv::parseObj(in, messages);
    if (mesh.vertices.size() != mesh.indices.size() * orv::kFloatsPerVertex) std::abort();
    if (mesh.indices.size() % 3 != 0) std::abort();
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
        if (mesh.indices[i] != i) std::abort();
    }
    return 0;
}
