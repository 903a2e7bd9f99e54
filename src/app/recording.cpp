#include "app/recording.h"

#include <vector>

#include "app/box_filter.h"
#include "app/frame_readback.h"
#include "app/playback.h"
#include "render/offscreen_target.h"

namespace orv {

RecordingEnd recordFrames(Playback& playback, int frames, int width, int height, FrameSink& sink,
                          const RecordingHooks& hooks, int supersample) {
    const OffscreenTarget target(width * supersample, height * supersample);
    FrameReadback readback(width * supersample, height * supersample);
    // Ctrl-C on a terminal reaches the encoder too, which then stops reading:
    // that is the interrupt, not a failure.
    const auto failed = [&] {
        sink.abandon();
        return hooks.stopRequested && hooks.stopRequested() ? RecordingEnd::Interrupted : RecordingEnd::Failed;
    };
    int written = 0;
    std::vector<std::uint8_t> filtered;
    const auto handOver = [&] {
        const std::uint8_t* rows = readback.takeOldest().data();
        if (supersample > 1) {
            filtered = boxFilter(rows, width, height, supersample);
            rows = filtered.data();
        }
        if (!sink.write(rows)) return false;
        ++written;
        if (hooks.progress) hooks.progress(written);
        return true;
    };
    // Each frame's read is collected two frames later, while the driver draws.
    constexpr int kBehind = 2;
    for (int k = 0; k < frames; ++k) {
        if (hooks.stopRequested && hooks.stopRequested()) {
            sink.abandon();
            return RecordingEnd::Interrupted;
        }
        playback.frame();
        readback.queue();
        if (k >= kBehind && !handOver()) return failed();
    }
    while (!readback.empty()) {
        if (!handOver()) return failed();
    }
    if (!sink.finish()) return failed();
    return RecordingEnd::Done;
}

}  // namespace orv
