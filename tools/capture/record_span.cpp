/*
 * Records a span of the timeline frame by frame into an MP4 or a folder of PNG images. openOutput
 * has to succeed before run: it settles the end of the span, the number of frames and the sink
 * that receives them. run then builds the scene, plays the earlier frames the fireworks depend on
 * without recording them, and passes the span's own frames to the sink. An MP4 needs its sound
 * first, because ffmpeg reads it as an input, while a folder gets its sound after the last frame.
 */
#include "record_span.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/frame_loop.h"
#include "app/globals.h"
#include "app/playback.h"
#include "app/png_frames.h"
#include "app/scene_build.h"
#include "app/video_encoder.h"
#include "capture_config.h"
#include "camera/demo_sequence.h"
#include "config/config.h"
#include "platform/child_process.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "platform/utf8_system.h"
#include "progress.h"
#include "soundtrack_file.h"

namespace {

// The exit status of a recording that wrote PNG frames because ffmpeg was
// missing: the frames are there, the MP4 asked for is not.
constexpr int kFramesInstead = 3;
// As shells report a program ended by Ctrl-C.
constexpr int kInterrupted = 130;

// Keeps the video's folder and swaps its name: "clips/finale.mp4" gives "clips/finale-frames".
std::string framesBeside(const std::string& video) {
    std::filesystem::path path = orv::pathFromUtf8(video);
    std::filesystem::path frames = path.stem();
    frames += "-frames";
    path.replace_filename(frames);
    return orv::utf8FromPath(path);
}

constexpr const char* kSoundtrackName = "soundtrack.wav";

}  // namespace

SpanRecorder::~SpanRecorder() {
    if (!soundtrack_.empty()) {
        // The overload with an error code does not throw on a failed removal, which a destructor
        // must not let out.
        std::error_code ignored;
        std::filesystem::remove(orv::pathFromUtf8(soundtrack_), ignored);
    }
}

// The span's frames are whole frames of the grid: its sound covers exactly them.
double SpanRecorder::spanStart() const {
    // Rounds to the nearest frame: --from 1.01 at 60 fps is 60.6 frames, so the sound starts at
    // frame 61, about 1.017 s.
    return static_cast<double>(std::llround(options_.from * options_.fps)) / options_.fps;
}
// Counted from frames_ and not from to_, so it is right only after openOutput has set the count.
double SpanRecorder::spanEnd() const { return spanStart() + static_cast<double>(frames_) / options_.fps; }

bool SpanRecorder::openOutput() {
    using namespace orv;
    to_ = options_.to.value_or(flightSeconds());
    // The parser has compared --from with a given --to; the default end is first known here.
    if (to_ <= options_.from) {
        std::cerr << "orvenna_capture: --from " << options_.from << " is past the end of the flight (" << to_
                  << " s): give --to as well\n";
        return false;
    }
    // Each end is rounded by itself, not the length, so spans that meet neither share nor lose a
    // frame. At 10 fps, 0 to 1.04 gives 10 frames and 1.04 to 2.08 gives 11, together the 21 of 0
    // to 2.08. A span too short to reach another frame still records one.
    frames_ = std::max(1, static_cast<int>(std::llround(to_ * options_.fps) - std::llround(options_.from * options_.fps)));
    catchInterrupts();

    const int width = *options_.width;
    const int height = *options_.height;
    if (options_.video) {
        target_ = *options_.video;
        const std::string ffmpeg = findProgram("ffmpeg");
        if (!ffmpeg.empty()) {
            // The sound is rendered first (a second or so): ffmpeg reads it beside the frames.
            std::string audio = target_ + ".soundtrack.wav";
            const std::string problem = writeSoundtrackFile(audio, spanStart(), spanEnd(), options_.fps);
            // soundtrack_ is set only for a file that was written, as the destructor deletes what
            // it names. An empty audio path goes to the encoder when there is no sound.
            if (problem.empty()) soundtrack_ = audio;
            else audio.clear();
            sink_ = openVideoEncoder({target_, width, height, options_.fps, audio}, ffmpeg);
            // Where the video cannot be written either, its own message says why.
            if (sink_ && !problem.empty()) std::cerr << problem << ": recording without sound\n";
            return sink_ != nullptr;
        }
        ffmpegMissing_ = true;
        framesFolder_ = framesBeside(target_);
        std::cerr << "ffmpeg was not found on PATH: writing PNG frames to " << framesFolder_ << " instead\n";
    } else {
        framesFolder_ = target_ = *options_.frames;
    }
    sink_ = openPngFrames(framesFolder_, width, height);
    return sink_ != nullptr;
}

void SpanRecorder::abandon() {
    // There is no sink when openOutput failed or was not called.
    if (sink_) sink_->abandon();
}

int SpanRecorder::run() {
    using namespace orv;
    // Frame i at t = e = i / fps: a still (--still) of the same moment is the same frame.
    const PlaybackGrid grid{0.0, 0.0, 1.0 / options_.fps};
    // Must round as openOutput and spanStart do, or picture and sound would start on different
    // frames.
    const auto firstFrame = static_cast<long long>(std::llround(options_.from * options_.fps));
    const long long history = grid.fireworksHistory(firstFrame);

    // In a recording the start-up takes no time: t = e.
    FixedClock clock(0.0);
    buildScene(clock);
    std::optional<SimulatedFlight> flight;
    if (!options_.fixedCamera()) flight.emplace(camera);
    const Config settings = captureConfig(options_);
    FrameLoop loop(settings, windowState, camera, clock);

    std::cerr << "Recording " << frames_ << " frames (" << options_.from << " s to " << to_ << " s, "
              << options_.fps << " per second, " << *options_.width << "x" << *options_.height << ") to "
              << (ffmpegMissing_ ? framesFolder_ : target_) << '\n';
    RecordingEnd end = RecordingEnd::Done;
    {
        // The demo's console lines (frame rate, particle counts) would break the progress bar.
        const QuietStandardOutput quiet;
        // Starts early by the length of the history. If the span begins at frame 600 and 200
        // frames are needed, playback starts at 400 and stands at 600 after the skips. With a
        // fixed camera it gets an empty flight.
        Playback playback(loop, clock, grid, firstFrame - history,
                          flight ? PlaybackFlight{&*flight, 0.0} : PlaybackFlight{});
        if (history > 0) std::cerr << "Playing the " << history << " frames of fireworks before the span\n";
        for (long long k = 0; k < history && end == RecordingEnd::Done; ++k) {
            if (interruptRequested()) end = RecordingEnd::Interrupted;
            else playback.skip();
        }
        if (end == RecordingEnd::Done) {
            Progress progress(frames_, standardErrorIsTerminal(), std::cerr);
            end = recordFrames(playback, frames_, *options_.width, *options_.height, *sink_,
                               {[&](int done) { progress.update(done); }, [] { return interruptRequested(); }},
                               options_.supersample);
            progress.finish();
        } else {
            // recordFrames was never reached, so the opened output has to be dropped here.
            sink_->abandon();
        }
    }

    switch (end) {
    case RecordingEnd::Interrupted:
        std::cerr << "Interrupted: nothing was written to " << (ffmpegMissing_ ? framesFolder_ : target_) << '\n';
        return kInterrupted;
    case RecordingEnd::Failed:
        std::cerr << "The recording failed: nothing was written to " << (ffmpegMissing_ ? framesFolder_ : target_)
                  << '\n';
        return EXIT_FAILURE;
    case RecordingEnd::Done:
        break;
    }
    // The folder is set both for --frames and when ffmpeg was missing, so the two share this
    // ending and differ only in exit status.
    if (!framesFolder_.empty()) {
        std::cout << "Saved " << frames_ << " frames in " << framesFolder_ << '\n';
        const std::string sound = orv::utf8FromPath(orv::pathFromUtf8(framesFolder_) / kSoundtrackName);
        // Failing to write the sound does not fail the recording: the frames stay, and the printed
        // command leaves the sound out.
        const std::string problem = writeSoundtrackFile(sound, spanStart(), spanEnd(), options_.fps);
        const bool withSound = problem.empty();
        if (withSound) std::cout << "Saved their soundtrack as " << sound << '\n';
        else std::cerr << problem << '\n';
        printJoinCommand(withSound);
        return ffmpegMissing_ ? kFramesInstead : EXIT_SUCCESS;
    }
    std::cout << "Saved " << target_ << '\n';
    return EXIT_SUCCESS;
}

void SpanRecorder::printJoinCommand(bool withSound) const {
    using orv::shellQuoted;
    const std::string input = orv::utf8FromPath(orv::pathFromUtf8(framesFolder_) / orv::kFramePattern);
    const std::string sound = orv::utf8FromPath(orv::pathFromUtf8(framesFolder_) / kSoundtrackName);
    const std::string video = options_.video.value_or("recording.mp4");
    // -framerate stands before -i because ffmpeg applies an option to the file that follows it;
    // after the input it would not set the speed at which the images are read.
    std::cout << "To join them into an MP4 (H.264, yuv420p):\n  ffmpeg -framerate " << options_.fps << " -i "
              << shellQuoted(input);
    if (withSound) std::cout << " -i " << shellQuoted(sound);
    std::cout << " -c:v libx264 -pix_fmt yuv420p";
    if (withSound) std::cout << " -c:a aac -b:a 192k -shortest";
    std::cout << " -movflags +faststart " << shellQuoted(video) << '\n';
}
