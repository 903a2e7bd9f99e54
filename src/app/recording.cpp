#include "app/recording.h"

#include "app/frame_readback.h"
#include "app/playback.h"
#include "render/offscreen_target.h"

namespace orv {

RecordingEnd recordFrames(Playback& playback, int frames, int width, int height, FrameSink& sink,
                          const RecordingHooks& hooks) {
    const OffscreenTarget target(width, height);
    FrameReadback readback(width, height);
    // Ctrl-C on a terminal reaches the encoder too, which then stops reading:
    // that is the interrupt, not a failure.
    const auto failed = [&] {
        sink.abandon();
        return hooks.stopRequested && hooks.stopRequested() ? RecordingEnd::Interrupted : RecordingEnd::Failed;
    };
    int written = 0;
    const auto handOver = [&] {
        if (!sink.write(readback.takeOldest().data())) return false;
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
