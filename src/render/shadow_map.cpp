/*
 * Creates the shadow depth texture with its framebuffer and switches drawing into and out of it.
 * make() either returns a complete map or reports and returns null, with the earlier bindings
 * restored both ways. In use, casters are drawn between begin() and end(), then bindForReceivers()
 * hands the depth to the draws that sample it.
 */
#include "render/shadow_map.h"

#include <GL/glew.h>

#include <algorithm>
#include <ostream>

namespace orv {

std::unique_ptr<ShadowMap> ShadowMap::make(int size, std::ostream& out) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    std::unique_ptr<ShadowMap> map(new ShadowMap);
    // A request for 4096 on a driver limited to 2048 gives a 2048 map, so callers should take the
    // real size from size().
    map->size_ = std::min(size, static_cast<int>(largest));

    GLint previousFramebuffer = 0;
    GLint previousTexture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetError();  // only what the map's own calls raise counts below

    map->depth_ = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, map->depth_.get());
    // Fixed-point depth: the compare clamps a receiver's depth beyond the far
    // plane to 1, so ground below the casters stays in their shadow.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, map->size_, map->size_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const GLfloat farDepth[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farDepth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A sample passes when the receiver's depth is at most the stored one: 0.4 against 0.6 is lit,
    // 0.7 against 0.6 is in shadow. The border's 1 passes every depth up to 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

    map->framebuffer_ = makeGlFramebuffer();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, map->framebuffer_.get());
    glFramebufferTexture(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, map->depth_.get(), 0);
    // There is no colour attachment, so colour output is turned off. The setting belongs to this
    // framebuffer and does not touch the one bound before.
    glDrawBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    // Restored before the result is judged, so the failure return also leaves the caller's
    // framebuffer bound.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    const GLenum error = glGetError();
    // A zero or negative size counts as failure too. Returning null destroys the partly built map
    // along with the GL names it holds.
    if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR || map->size_ <= 0) {
        out << "Shadows are off: the graphics driver cannot make a " << size << "x" << size << " shadow map"
            << std::endl;
        return nullptr;
    }
    return map;
}

// There is one slot for the saved state, so each begin() needs its end() before the next; a nested
// call would save the map's own framebuffer as the previous one.
void ShadowMap::begin() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_.get());
    glViewport(0, 0, size_, size_);
    // glClear obeys the depth mask: if an earlier draw had left it off, the old depths would
    // survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::end() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
}

void ShadowMap::bindForReceivers() const {
    glActiveTexture(GL_TEXTURE0 + kTextureUnit);
    glBindTexture(GL_TEXTURE_2D, depth_.get());
    // Every other draw binds on unit 0 and expects to find it active.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace orv
