#pragma once
// The capture tool's recording: a span of the timeline into an MP4 with its
// soundtrack, or a folder of PNG frames with the soundtrack beside them.
#include <memory>
#include <string>

#include "app/recording.h"
#include "capture_options.h"

class SpanRecorder {
public:
    explicit SpanRecorder(const CaptureOptions& options) : options_(options) {}
    ~SpanRecorder();  // removes the sound track handed to ffmpeg
    SpanRecorder(const SpanRecorder&) = delete;
    SpanRecorder& operator=(const SpanRecorder&) = delete;

    // Checks the span, finds ffmpeg (a folder of frames when there is none)
    // and opens the output under its temporary name; false, with a message,
    // when it cannot.
    bool openOutput();
    // Builds the scene, plays the frames before the span that it needs and
    // records the span; the process's exit status.
    int run();
    // Leaves nothing behind; for a start-up that failed after openOutput.
    void abandon();

private:
    void printJoinCommand(bool withSound) const;
    double spanStart() const;
    double spanEnd() const;

    CaptureOptions options_;
    std::unique_ptr<orv::FrameSink> sink_;
    std::string target_;           // what the user gets: the MP4 or the folder
    std::string framesFolder_;     // when frames are written
    std::string soundtrack_;       // the span's sound track, muxed by ffmpeg
    bool ffmpegMissing_ = false;
    double to_ = 0.0;
    int frames_ = 0;
};
