/*
 * Each maker generates one GL name and pairs it with the matching delete call. The lambdas capture
 * nothing, which lets them convert to the plain function pointer GlName stores.
 */
#include "render/gl_name.h"

#include <GL/glew.h>

namespace orv {

GlName makeGlBuffer() {
    // Starts at 0 so that the owner is empty if GL writes no name.
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlName(name, [](std::uint32_t n) { glDeleteBuffers(1, &n); });
}

GlName makeGlVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlName(name, [](std::uint32_t n) { glDeleteVertexArrays(1, &n); });
}

GlName makeGlTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlName(name, [](std::uint32_t n) { glDeleteTextures(1, &n); });
}

GlName makeGlFramebuffer() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return GlName(name, [](std::uint32_t n) { glDeleteFramebuffers(1, &n); });
}

GlName makeGlRenderbuffer() {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return GlName(name, [](std::uint32_t n) { glDeleteRenderbuffers(1, &n); });
}

// No name is generated here: the caller gives up its program and must not delete it.
GlName ownGlProgram(std::uint32_t program) {
    return GlName(program, [](std::uint32_t n) { glDeleteProgram(n); });
}

}  // namespace orv
