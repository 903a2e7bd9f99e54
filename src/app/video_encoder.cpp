/*
 * Streams raw frames into an ffmpeg process that encodes them as MP4. openVideoEncoder tests that
 * the partial file can be written and starts ffmpeg with the list from encoderArguments; write()
 * then feeds the process, and finish() checks its exit status before giving the file its final
 * name. After a failure abandon() ends the process and deletes the partial file.
 */
#include "app/video_encoder.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/child_process.h"
#include "platform/utf8_system.h"

namespace orv {

namespace {

class VideoEncoder final : public FrameSink {
public:
    VideoEncoder(const VideoSettings& settings, std::string partial)
        : settings_(settings), partial_(std::move(partial)) {}

    bool start(const std::string& ffmpegPath) {
        std::string error;
        if (!encoder_.start(ffmpegPath, encoderArguments(settings_, partial_), error)) {
            std::cerr << error << '\n';
            return false;
        }
        return true;
    }

    bool write(const std::uint8_t* rows) override {
        // Four bytes per pixel: 1920 x 1080 makes 8,294,400. The casts come before the product so
        // that it is not computed in int.
        const auto bytes = static_cast<std::size_t>(settings_.width) * static_cast<std::size_t>(settings_.height) * 4;
        if (encoder_.write(rows, bytes)) return true;
        // finish() gives the exit status here, and abandon() calls it again afterwards, so
        // ChildProcess::finish() has to accept repeated calls.
        std::cerr << "ffmpeg stopped reading frames (exit status " << encoder_.finish()
                  << "; its messages are above)\n";
        return false;
    }

    bool finish() override {
        const int status = encoder_.finish();
        if (status != 0) {
            std::cerr << "ffmpeg failed with exit status " << status << " (its messages are above)\n";
            return false;
        }
        std::error_code error;
        std::filesystem::rename(pathFromUtf8(partial_), pathFromUtf8(settings_.path), error);
        if (error) {
            std::cerr << "Could not rename " << partial_ << " to " << settings_.path << ": " << error.message() << '\n';
            return false;
        }
        return true;
    }

    void abandon() override {
        // The process goes first: while it runs it could still be writing the file, and Windows
        // may refuse to delete it.
        encoder_.finish();
        std::error_code ignored;
        std::filesystem::remove(pathFromUtf8(partial_), ignored);
    }

private:
    VideoSettings settings_;
    std::string partial_;
    ChildProcess encoder_;
};

}  // namespace

std::string partialName(const std::string& path) { return path + ".part"; }

// The order matters: ffmpeg applies options to the next file named, so the rawvideo format belongs
// to the pipe and the later mp4 to the output. -y is needed because the probe has already created
// the output file.
std::vector<std::string> encoderArguments(const VideoSettings& settings, const std::string& output) {
    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    std::vector<std::string> arguments = {
        "-hide_banner", "-loglevel", "error", "-nostats", "-y",
        // The frames as GL reads them: RGBA, bottom row first.
        "-f", "rawvideo", "-pix_fmt", "rgba", "-video_size", size, "-framerate", std::to_string(settings.fps),
        "-i", "pipe:0"};
    if (!settings.audioPath.empty()) arguments.insert(arguments.end(), {"-i", settings.audioPath});
    arguments.insert(arguments.end(), {"-vf", "vflip", "-c:v", "libx264", "-preset", "ultrafast", "-crf", "18",
                                       "-pix_fmt", "yuv420p", "-movflags", "+faststart"});
    if (!settings.audioPath.empty()) arguments.insert(arguments.end(), {"-c:a", "aac", "-b:a", "192k", "-shortest"});
    // The name ends in .part, so ffmpeg cannot tell the container from it.
    arguments.insert(arguments.end(), {"-f", "mp4", output});
    return arguments;
}

std::unique_ptr<FrameSink> openVideoEncoder(const VideoSettings& settings, const std::string& ffmpegPath) {
    const std::string partial = partialName(settings.path);
    // Tried here, so that a bad path is reported as such and not as an encoder failure.
    std::FILE* probe = openFile(partial, "wb");
    if (probe == nullptr) {
        std::cerr << "Cannot write " << settings.path << ": " << std::generic_category().message(errno) << '\n';
        return nullptr;
    }
    std::fclose(probe);
    auto encoder = std::make_unique<VideoEncoder>(settings, partial);
    if (!encoder->start(ffmpegPath)) {
        // Also removes the empty file the probe left.
        encoder->abandon();
        return nullptr;
    }
    return encoder;
}

}  // namespace orv
