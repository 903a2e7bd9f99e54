#pragma once
#include <cstdint>
#include <vector>

#include "render/gl_name.h"

namespace orv {

// Indexed triangles on the GPU in the one vertex layout (location 0 position,
// 1 normal, 2 texture coordinate; 32-byte stride) with 32-bit indices. Owns its
// three GL objects and deletes them once: index buffer, vertex buffer, then
// vertex array.
struct Mesh {
    // Declared in reverse order of deletion.
    GlName vertexArray;
    GlName vertexBuffer;
    GlName indexBuffer;
    std::uint64_t indexCount = 0;
    float boundingRadius = 0.0f;  // the farthest any vertex lies from the mesh's origin

    // Loads an OBJ file (see parseObj), printing "Loading .obj file from: <path>"
    // and the reader's messages on standard output. A file that cannot be opened
    // prints "Failed to open file at: <path>" and leaves the mesh empty: no GL
    // objects, index count 0.
    explicit Mesh(const char* path);

    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Creates and fills the GL objects; called once, by the constructors.
    void setupBuffers(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices);

protected:
    Mesh() = default;
};

}  // namespace orv
