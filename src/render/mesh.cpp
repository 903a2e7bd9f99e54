/*
 * Turns an OBJ file into buffers on the GPU. The constructor reads the whole file into CPU arrays,
 * and setupBuffers measures and uploads them, after which the arrays are dropped. The layout is
 * recorded in the vertex array, so a draw has to bind only that. A GL context must be current when
 * a file is loaded.
 */
#include "render/mesh.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

#include "render/mesh_data.h"
#include "platform/text_file.h"
#include "render/obj_parser.h"

namespace orv {

Mesh::Mesh(const char* path) {
    std::ifstream in;
    if (!openTextFile(in, path)) {
        std::cout << "Failed to open file at: " << path << '\n';
        return;
    }
    std::cout << "Loading .obj file from: " << path << '\n';
    const MeshData data = parseObj(in, std::cout);
    setupBuffers(data.vertices, data.indices);
}

void Mesh::setupBuffers(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices) {
    indexCount = indices.size();
    // Steps from vertex to vertex and reads the three position floats that lead each one. The
    // radius is in the mesh's own units, before any instance scale.
    for (std::size_t v = 0; v + 2 < vertices.size(); v += kFloatsPerVertex) {
        const float x = vertices[v], y = vertices[v + 1], z = vertices[v + 2];
        boundingRadius = std::max(boundingRadius, std::sqrt(x * x + y * y + z * z));
    }
    vertexArray = makeGlVertexArray();
    vertexBuffer = makeGlBuffer();
    indexBuffer = makeGlBuffer();

    // Bound before the rest, because the attribute settings below are stored in the bound vertex
    // array.
    glBindVertexArray(vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding is recorded in the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);

    constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    // Each attribute takes its data from the buffer bound to GL_ARRAY_BUFFER at this call. The
    // offsets are bytes: the normal follows 3 floats at 12, the texture coordinate 6 floats at 24.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));

    // Unbound so that a later element buffer binding cannot replace the one recorded here.
    glBindVertexArray(0);
}

}  // namespace orv
