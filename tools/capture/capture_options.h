#pragma once
// The capture tool's command line: a still (one frame at a moment) or a
// recording (every frame of a span).
#include <optional>
#include <string>
#include <vector>

#include "render/matrix.h"

struct CaptureOptions {
    // A still.
    float t = 10.0f;
    std::optional<float> e;
    std::string out = "frame.png";
    std::optional<float> flight;
    int warmupFrames = 0;
    std::optional<float> still;  // --still T: t = e = T, from the flight, after the fireworks' history

    // A recording.
    std::optional<std::string> video;   // MP4 path
    std::optional<std::string> frames;  // folder of PNG frames
    double from = 0.0;
    std::optional<double> to;  // default: the end of the flight

    // The soundtrack of a span, to a WAV file, without drawing a frame.
    std::optional<std::string> soundtrack;

    // Both.
    int fps = 60;  // frames per second of a recording; of a still's warm-up frames
    std::optional<int> width;
    std::optional<int> height;
    std::optional<std::vector<float>> pose;  // x, y, z, yaw, pitch
    std::optional<orv::Vec3> lookFrom;
    std::optional<orv::Vec3> lookAt;
    // The finished look for this capture, over config.txt's "antialiasing" and
    // "shadows"; a supersample factor draws each frame that many times as wide
    // and as high and filters it down.
    std::optional<int> antialiasing;
    std::optional<bool> shadows;
    int supersample = 1;
    bool glDebug = false;  // --gl-debug: a debug context, its messages on standard error
    bool help = false;     // --help, -h: the help and nothing else

    bool recording() const { return video.has_value() || frames.has_value(); }
    bool fixedCamera() const { return pose.has_value() || lookFrom.has_value(); }
};

// The options, or nothing with the problem described.
std::optional<CaptureOptions> parseCaptureOptions(int argc, char** argv, std::string& problem);

// What the tool says when the command line is wrong.
extern const char* const kCaptureUsage;
// What --help adds to the usage.
extern const char* const kCaptureHelp;
