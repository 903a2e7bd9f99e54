#pragma once
// Records a span of the timeline: the playback's frames rendered at full size,
// read back a frame or two behind the draws, and handed to a sink.
#include <cstdint>
#include <functional>

namespace orv {

class Playback;

// Where recorded frames go (the encoder's pipe, or a folder of PNG files).
// A sink writes under a temporary name; the output takes its final name only
// when every frame is in.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // One frame as GL reads it (RGBA, bottom row first); false, with a message
    // on standard error, when it could not be written.
    virtual bool write(const std::uint8_t* rows) = 0;
    // After the last frame: the output takes its final name; false, with a
    // message, when it could not be finished.
    virtual bool finish() = 0;
    // Gives up: nothing is left under the final name or the temporary one.
    virtual void abandon() = 0;
};

enum class RecordingEnd { Done, Failed, Interrupted };

struct RecordingHooks {
    std::function<void(int framesWritten)> progress;  // after each frame handed to the sink
    std::function<bool()> stopRequested;              // polled before each frame
};

// Runs the next `frames` frames of the playback into an offscreen framebuffer
// of width × height and hands each to the sink, then finishes the sink; on a
// failure or a stop the sink is abandoned. With a supersample factor S above 1
// each frame is drawn S times as wide and as high and box-filtered down (the
// loop's window state must give the larger size).
RecordingEnd recordFrames(Playback& playback, int frames, int width, int height, FrameSink& sink,
                          const RecordingHooks& hooks = {}, int supersample = 1);

}  // namespace orv
