/*
 * Loads two cube maps and a screen-filling strip once, then draws them as a background blended by
 * a mix factor. The constructor builds the program and the quad, then calls createCubeMap for each
 * sky, which binds a new texture for uploadFaces to fill. A bad face is reported and skipped, and
 * the load goes on. draw() saves the blend and depth state, binds the day map to unit 0 and the
 * night map to unit 1, and restores that state at the end.
 */
#include "effects/skybox.h"

#include <GL/glew.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "effects/sky_faces.h"
#include "render/image_file.h"
#include "render/projection.h"
#include "render/shader.h"
#include "render/uniforms.h"

namespace orv {

namespace {

// Loads the six faces into the cube map bound on the active unit. Returns true
// when all six are in and of one size, i.e. the map is complete.
bool uploadFaces(std::string_view prefix) {
    CubeFaceSizes sizes;
    for (int face = 0; face < kCubeFaceCount; ++face) {
        const std::string path = skyFacePath(prefix, face);
        // Always three channels: a grey or RGBA face uploaded as RGB would make
        // GL read past the decoded pixels.
        const DecodedImage image = loadImageFile(path, 3);
        // Going on to the next face gets every bad file reported in one run.
        if (!image) {
            std::fprintf(stderr, "Could not load sky face: %s (%s)\n", path.c_str(), image.error.c_str());
            continue;
        }
        const int width = image.width;
        const int height = image.height;
        if (!sizes.take(width, height)) {
            std::fprintf(stderr, "Sky face %s is %dx%d; the faces of a sky must be square and of one size\n",
                         path.c_str(), width, height);
            continue;
        }
        // Decoded rows are tightly packed; GL assumes 4-byte aligned rows.
        const bool repack = (width * 3) % 4 != 0;
        // A 510 pixel wide row has 1530 bytes, and at alignment 4 GL would step 1532 and skew the
        // image; 512 pixels give 1536 and need no change.
        if (repack) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The six face targets are consecutive values in the order +X, -X, +Y, -Y, +Z, -Z, so face
        // 2 goes to +Y.
        glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA, width, height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, image.pixels.data());
        if (repack) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    return sizes.complete();
}

GlName createCubeMap(std::string_view prefix) {
    GlName name = makeGlTexture();
    glBindTexture(GL_TEXTURE_CUBE_MAP, name.get());
    const bool complete = uploadFaces(prefix);
    glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR_MIPMAP_LINEAR));
    // Clamping on all three axes keeps filtering at a face's border from wrapping round to its
    // opposite edge.
    glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    // Mipmap generation on a map that is not cube complete is a GL error.
    if (complete) glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return name;
}

// Corners in normalised device coordinates, in strip order.
constexpr std::array<float, 8> kScreenCorners = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

Skybox::Skybox() {
    shader = std::make_shared<Shader>("./shaders/skybox.vert", "./shaders/skybox.frag");

    quad.vertexArray = makeGlVertexArray();
    quad.vertexBuffer = makeGlBuffer();
    glBindVertexArray(quad.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, quad.vertexBuffer.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(kScreenCorners), kScreenCorners.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The null pointer is an offset into the buffer bound to GL_ARRAY_BUFFER at this moment, so
    // that binding has to come first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    glUseProgram(0);
    quad.indexCount = 2;

    glActiveTexture(GL_TEXTURE0);
    dayCubeMap = createCubeMap(kDaySkyPrefix);
    nightCubeMap = createCubeMap(kNightSkyPrefix);
}

void Skybox::draw(const Mat4& view, float mix) {
    const GLboolean blendWasOn = glIsEnabled(GL_BLEND);
    const GLboolean depthTestWasOn = glIsEnabled(GL_DEPTH_TEST);
    GLint depthFunc = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // With GL_LESS, a fragment at depth 1.0 would fail against a depth buffer cleared to 1.0.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);

    const GLuint program = shader->program.get();
    glUseProgram(program);
    // The product takes world space to clip space, so its inverse leads from a screen corner back
    // to the world.
    const Mat4 ipv = inverse(product(projectionMatrix, view));
    setUniform(program, "IPV", ipv);
    setUniform(program, "sampler", std::int32_t{1});
    setUniform(program, "mix_factor", mix);

    glBindVertexArray(quad.vertexArray.get());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, dayCubeMap.get());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, nightCubeMap.get());

    // A strip of n triangles takes n + 2 vertices: indexCount 2 gives the 4 corners.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(quad.indexCount + 2));

    glBindVertexArray(0);
    glUseProgram(0);

    glDepthMask(depthMask);
    glDepthFunc(static_cast<GLenum>(depthFunc));
    if (!depthTestWasOn) glDisable(GL_DEPTH_TEST);
    if (blendWasOn) glEnable(GL_BLEND);
}

}  // namespace orv
