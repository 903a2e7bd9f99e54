/*
 * Loads meshes from OBJ files and from the sphere generator, then inspects the GL objects they
 * own. Buffer contents are read back from the driver and compared with the expected floats and
 * indices, and the attribute layout is queried through the vertex array. Two failure cases are
 * kept apart: a file that cannot be read leaves all names at 0, while a readable file without
 * faces still gets real but empty buffers. The last test follows the objects to their deletion.
 */
#include "render/mesh.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/sphere.h"
#include "support/gl_test_environment.h"
#include "support/source_paths.h"

namespace orv {
namespace {

std::string fixture(const char* name) { return orv::test::testDir("render") + "/fixtures/" + name; }

// Asks GL for the size in bytes and reads the whole buffer as elements of T; an empty buffer gives
// an empty vector. The target is left unbound. Callers pass GL_ARRAY_BUFFER even for indices,
// because the element array binding belongs to the vertex array and using it could disturb that
// state.
template <typename T>
std::vector<T> bufferContents(GLenum target, GLuint buffer) {
    glBindBuffer(target, buffer);
    GLint64 size = 0;
    glGetBufferParameteri64v(target, GL_BUFFER_SIZE, &size);
    std::vector<T> out(static_cast<std::size_t>(size) / sizeof(T));
    glGetBufferSubData(target, 0, size, out.data());
    glBindBuffer(target, 0);
    return out;
}

TEST(Mesh, ObjFileIsUploadedWithTheVertexLayoutAndItsMessages) {
    const std::string path = fixture("two_triangles.obj");
    testing::internal::CaptureStdout();
    const Mesh mesh(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Loading .obj file from: " + path +
                  "\nOBJ line 13 (\"f 1/1/1 3/3/1 9/4/1\"): position reference 9 is outside 1..4, face skipped\n");

    EXPECT_EQ(mesh.indexCount, 6u);
    EXPECT_EQ(bufferContents<std::uint32_t>(GL_ARRAY_BUFFER, mesh.indexBuffer.get()),
              (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    const std::vector<float> vertices = bufferContents<float>(GL_ARRAY_BUFFER, mesh.vertexBuffer.get());
    // Six vertices of eight floats each make 48. The third vertex therefore starts at 2 × 8 = 16.
    ASSERT_EQ(vertices.size(), 48u);
    EXPECT_EQ(std::vector<float>(vertices.begin() + 16, vertices.begin() + 24),
              (std::vector<float>{1, 1, 0, 0, 0, 1, 1, 1}));

    // The element buffer binding and the attribute settings are stored in the vertex array, so it
    // must be bound for the queries below to see them.
    glBindVertexArray(mesh.vertexArray.get());
    GLint elementBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(static_cast<GLuint>(elementBuffer), mesh.indexBuffer.get());
    struct Attribute {
        GLuint location;
        GLint size;
        std::uintptr_t offset;
    };
    // Offsets are in bytes: three position floats end at 12, three normal floats at 24, and two
    // texture coordinates at 32, which is the stride.
    for (const Attribute a : {Attribute{0, 3, 0}, Attribute{1, 3, 12}, Attribute{2, 2, 24}}) {
        SCOPED_TRACE(a.location);
        // normalized and divisor start at values that would fail, since 0 is expected of both; a
        // query that writes nothing cannot pass.
        GLint enabled = 0, size = 0, stride = 0, type = 0, normalized = 1, buffer = 0, divisor = -1;
        void* pointer = nullptr;
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        glGetVertexAttribPointerv(a.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(enabled, GL_TRUE);
        EXPECT_EQ(size, a.size);
        EXPECT_EQ(stride, 32);
        EXPECT_EQ(type, GL_FLOAT);
        EXPECT_EQ(normalized, GL_FALSE);
        EXPECT_EQ(static_cast<GLuint>(buffer), mesh.vertexBuffer.get());
        EXPECT_EQ(divisor, 0);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), a.offset);
    }
    glBindVertexArray(0);

    GLint usage = 0;
    glBindBuffer(GL_ARRAY_BUFFER, mesh.indexBuffer.get());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(usage, GL_STATIC_DRAW);
}

TEST(Mesh, MissingOrUnreadableFileLeavesAnEmptyMesh) {
    // A directory opens on some systems and fails only when read.
    for (const std::string& path : {fixture("no_such_model.obj"), orv::test::testDir("render")}) {
        testing::internal::CaptureStdout();
        const Mesh mesh(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to open file at: " + path + "\n");
        // Name 0 means that no GL object was created, unlike the file without faces in the next
        // test.
        EXPECT_EQ(mesh.vertexArray.get(), 0u);
        EXPECT_EQ(mesh.vertexBuffer.get(), 0u);
        EXPECT_EQ(mesh.indexBuffer.get(), 0u);
        EXPECT_EQ(mesh.indexCount, 0u);
    }
}

TEST(Mesh, FileWithoutFacesGetsEmptyBuffers) {
    const std::string path = fixture("no_faces.obj");
    testing::internal::CaptureStdout();
    const Mesh mesh(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Loading .obj file from: " + path + "\nOBJ: no faces read, the mesh is empty\n");
    EXPECT_NE(mesh.vertexArray.get(), 0u);
    // glIsBuffer is true only after a generated name has been bound once, so this asks for more
    // than a non-zero name.
    EXPECT_TRUE(glIsBuffer(mesh.vertexBuffer.get()));
    EXPECT_TRUE(glIsBuffer(mesh.indexBuffer.get()));
    EXPECT_EQ(mesh.indexCount, 0u);
    EXPECT_TRUE(bufferContents<float>(GL_ARRAY_BUFFER, mesh.vertexBuffer.get()).empty());
}

TEST(Mesh, SphereUploadsItsGeneratedGeometryAndLastOwnerDeletesIt) {
    std::shared_ptr<Mesh> mesh = std::make_shared<sphere>(5.0f, 64, 64);
    // 64 × 64 quads of two triangles give 64 × 64 × 6 = 24576 indices. The vertices form a grid of
    // 65 × 65 = 4225, one more than the quads each way.
    EXPECT_EQ(mesh->indexCount, 24576u);
    const std::vector<float> vertices = bufferContents<float>(GL_ARRAY_BUFFER, mesh->vertexBuffer.get());
    ASSERT_EQ(vertices.size(), 4225u * 8u);
    // The first vertex is the pole at (0, 5, 0), with normal (0, 1, 0) and texture coordinate (0,
    // 1).
    EXPECT_EQ(std::vector<float>(vertices.begin(), vertices.begin() + 8), (std::vector<float>{0, 5, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(bufferContents<std::uint32_t>(GL_ARRAY_BUFFER, mesh->indexBuffer.get()).size(), 24576u);

    // Copied first, because the mesh is gone after the reset and only the plain numbers can still
    // be queried.
    const GLuint names[3] = {mesh->vertexArray.get(), mesh->vertexBuffer.get(), mesh->indexBuffer.get()};
    mesh.reset();
    EXPECT_FALSE(glIsVertexArray(names[0]));
    EXPECT_FALSE(glIsBuffer(names[1]));
    EXPECT_FALSE(glIsBuffer(names[2]));
}

}  // namespace
}  // namespace orv
