#pragma once
#include <cstdint>
#include <vector>

namespace orv {

// Floats per vertex: position (3), normal (3), texture coordinate (2); 32 bytes.
inline constexpr int kFloatsPerVertex = 8;

// CPU-side indexed triangles in the one vertex layout every mesh uses.
struct MeshData {
    std::vector<float> vertices;         // kFloatsPerVertex per vertex
    std::vector<std::uint32_t> indices;  // triangle list
};

}  // namespace orv
