/*
 * Copies frames out of GL through a ring of pixel buffers. queue() starts a copy into the next
 * slot and sets a fence behind it; takeOldest() waits on the oldest fence and copies that slot
 * into frame_, which the next collected frame overwrites.
 */
#include "app/frame_readback.h"

#include <GL/glew.h>

#include <cstring>


namespace orv {

// At least one slot is kept, since the ring arithmetic divides by their number.
FrameReadback::FrameReadback(int width, int height, int slots)
    : width_(width), height_(height), slots_(static_cast<size_t>(slots < 1 ? 1 : slots)) {
    const auto bytes = static_cast<GLsizeiptr>(width) * height * 4;
    for (Slot& slot : slots_) {
        slot.buffer = makeGlBuffer();
        glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer.get());
        glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    frame_.resize(static_cast<size_t>(bytes));
}

FrameReadback::~FrameReadback() {
    for (Slot& slot : slots_) {
        // Only reads queued but never collected still have a fence; takeOldest() clears the
        // others.
        if (slot.fence != nullptr) glDeleteSync(static_cast<GLsync>(slot.fence));
    }
}

void FrameReadback::queue() {
    if (full()) takeOldest();  // never overwrite a read that was not taken
    Slot& slot = slots_[static_cast<size_t>(next_)];
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer.get());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // the fence must reach the driver, or waiting on it could wait forever
    next_ = (next_ + 1) % static_cast<int>(slots_.size());
    ++pending_;
}

const std::vector<std::uint8_t>& FrameReadback::takeOldest() {
    if (empty()) return frame_;
    const int count = static_cast<int>(slots_.size());
    // The oldest read lies pending_ slots behind next_; adding count avoids a negative remainder.
    // With 3 slots, next_ 1 and pending_ 2 this gives slot 2.
    Slot& slot = slots_[static_cast<size_t>((next_ - pending_ + count) % count)];
    const auto fence = static_cast<GLsync>(slot.fence);
    // Each wait lasts up to a second (in nanoseconds) and is repeated on timeout.
    while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(fence);
    slot.fence = nullptr;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer.get());
    if (const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(frame_.size()),
                                              GL_MAP_READ_BIT)) {
        std::memcpy(frame_.data(), mapped, frame_.size());
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    --pending_;
    return frame_;
}

}  // namespace orv
