#pragma once
// Reads frames back without stalling the driver: each frame's read is queued
// into a pixel buffer right after its draws and collected one or two frames
// later, when the copy has long finished, so drawing and reading overlap.
#include <cstdint>
#include <vector>

#include "render/gl_name.h"

namespace orv {

class FrameReadback {
public:
    // Frames of width × height; up to `slots` reads in flight.
    FrameReadback(int width, int height, int slots = 3);
    ~FrameReadback();
    FrameReadback(const FrameReadback&) = delete;
    FrameReadback& operator=(const FrameReadback&) = delete;

    // Queues the read of the bound framebuffer's colour. When every slot is in
    // flight, take the oldest frame first.
    void queue();
    bool full() const { return pending_ == static_cast<int>(slots_.size()); }
    bool empty() const { return pending_ == 0; }

    // The oldest queued frame as GL reads it, RGBA, bottom row first; waits for
    // its copy if it has not finished. Valid until the next call.
    const std::vector<std::uint8_t>& takeOldest();

private:
    struct Slot {
        GlName buffer;
        void* fence = nullptr;  // GLsync of the queued read
    };
    int width_;
    int height_;
    std::vector<Slot> slots_;
    int next_ = 0;  // slot of the next queue()
    int pending_ = 0;
    std::vector<std::uint8_t> frame_;
};

}  // namespace orv
