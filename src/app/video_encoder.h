#pragma once
// H.264 in MP4 through the ffmpeg program: raw frames go down a pipe into its
// own process, which encodes while the next frames are drawn.
#include <memory>
#include <string>
#include <vector>

#include "app/recording.h"

namespace orv {

struct VideoSettings {
    std::string path;  // the MP4 to write
    int width = 1920;
    int height = 1080;
    int fps = 60;
    // A sound track to mux beside the frames, once the demo has one; empty for
    // none. This is the one place an audio stream reaches the encoder.
    std::string audioPath;
};

// The arguments of the ffmpeg call that reads the frames from its standard
// input and writes `output` (yuv420p, the index at the front so that the video
// plays while it downloads).
std::vector<std::string> encoderArguments(const VideoSettings& settings, const std::string& output);

// Starts ffmpeg (the program at ffmpegPath) writing under a temporary name
// beside the path; null, with a message naming the cause on standard error,
// when the path cannot be written or ffmpeg cannot be started.
std::unique_ptr<FrameSink> openVideoEncoder(const VideoSettings& settings, const std::string& ffmpegPath);

// The temporary name an output is written under until it is complete.
std::string partialName(const std::string& path);

}  // namespace orv
