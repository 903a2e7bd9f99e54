// bench_record: what recording costs beside the demo's own frames, in one run
// on the same build and moments. Run it in the demo's data folder; it needs a
// display and ffmpeg on PATH.
//
//   bench_record [--size WxH] [--fps N] [--frames N] [--at T1,T2,...]
//
// At each moment (the span's first frame, on the recording's grid, after the
// fireworks' frames before it) it times three blocks of N frames played on:
// the demo's frames alone (drawn into an offscreen target, glFinish after
// each, as bench_frame times them), the same number recorded (drawn, read back
// through pixel buffers two frames behind and piped to ffmpeg, which encodes
// an MP4 in its own process, up to the file's last byte), and the demo's
// frames again. It prints each block's milliseconds per frame and the
// recording's ratio to the mean of the two demo blocks around it.
#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_loop.h"
#include "app/globals.h"
#include "app/playback.h"
#include "app/recording.h"
#include "app/scene_build.h"
#include "app/video_encoder.h"
#include "app/window.h"
#include "camera/demo_sequence.h"
#include "config/config.h"
#include "platform/child_process.h"
#include "platform/terminal.h"
#include "render/offscreen_target.h"

namespace {

using namespace orv;
using WallClock = std::chrono::steady_clock;

struct Options {
    int width = 1920;
    int height = 1080;
    int fps = 60;
    int frames = 30;
    std::vector<double> moments = {10.0, 45.0, 57.0};
};

bool parseInt(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const std::string_view value = argv[i + 1];
        bool ok = false;
        if (flag == "--size") {
            const auto x = value.find('x');
            ok = x != std::string_view::npos && parseInt(value.substr(0, x), o.width) &&
                 parseInt(value.substr(x + 1), o.height) && o.width >= 2 && o.height >= 2 && o.width % 2 == 0 &&
                 o.height % 2 == 0 && o.width <= 8192 && o.height <= 8192;
        } else if (flag == "--fps") {
            ok = parseInt(value, o.fps) && o.fps >= 1 && o.fps <= 240;
        } else if (flag == "--frames") {
            ok = parseInt(value, o.frames) && o.frames >= 3 && o.frames <= 10000;
        } else if (flag == "--at") {
            o.moments.clear();
            std::string_view rest = value;
            while (!rest.empty()) {
                double t = 0.0;
                const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), t);
                if (ec != std::errc{} || t < 0.0 || t > 600.0) return false;
                o.moments.push_back(t);
                rest.remove_prefix(static_cast<size_t>(end - rest.data()));
                if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
            }
            ok = !o.moments.empty();
        }
        if (!ok) return false;
    }
    return argc % 2 == 1;
}

double millisecondsSince(WallClock::time_point start) {
    return std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_record [--size WxH] [--fps N] [--frames N] [--at T1,T2,...]\n");
        return 2;
    }
    const std::string ffmpeg = findProgram("ffmpeg");
    if (ffmpeg.empty()) {
        std::fprintf(stderr, "bench_record: ffmpeg was not found on PATH\n");
        return EXIT_FAILURE;
    }
    if (!openHiddenWindow(windowState, 64, 64, "Orvenna recording benchmark", std::cerr)) {
        std::cerr << '\n';
        return EXIT_FAILURE;
    }
    glEnable(GL_DEPTH_TEST);
    windowState.framebufferWidth = options.width;
    windowState.framebufferHeight = options.height;
    FixedClock clock(0.0);

    const std::string video = (std::filesystem::temp_directory_path() / "orvenna-bench-record.mp4").string();
    std::printf("%dx%d, %d frames a second, blocks of %d frames; ms per frame\n", options.width, options.height,
                options.fps, options.frames);
    std::printf("%8s %10s %10s %10s %8s\n", "t", "demo", "recording", "demo", "ratio");
    for (const double moment : options.moments) {
        // Each moment from a fresh scene: the fireworks' history is the demo's.
        scene.release();  // nothing the first time
        camera = Camera{};
        camera.updateVectors();
        camera.projection = projectionFor(config, options.width, options.height);
        clock.set(0.0);
        buildScene(clock);
        SimulatedFlight flight(camera);
        FrameLoop loop(config, windowState, camera, clock);
        const PlaybackGrid grid{0.0, 0.0, 1.0 / options.fps};
        const auto first = static_cast<long long>(std::llround(moment * options.fps));
        const long long history = grid.fireworksHistory(first);
        double demoBefore = 0.0;
        double recording = 0.0;
        double demoAfter = 0.0;
        {
            const QuietStandardOutput quiet;
            Playback playback(loop, clock, grid, first - history, {&flight, 0.0});
            for (long long k = 0; k < history; ++k) playback.frame();

            const auto demoBlock = [&] {
                const OffscreenTarget target(options.width, options.height);
                const auto start = WallClock::now();
                for (int k = 0; k < options.frames; ++k) {
                    playback.frame();
                    glFinish();
                }
                return millisecondsSince(start) / options.frames;
            };
            demoBefore = demoBlock();
            auto sink = openVideoEncoder({video, options.width, options.height, options.fps, {}}, ffmpeg);
            if (!sink) return EXIT_FAILURE;
            const auto start = WallClock::now();
            if (recordFrames(playback, options.frames, options.width, options.height, *sink) != RecordingEnd::Done) {
                return EXIT_FAILURE;
            }
            recording = millisecondsSince(start) / options.frames;
            demoAfter = demoBlock();
        }
        std::printf("%8.2f %10.1f %10.1f %10.1f %8.3f\n", moment, demoBefore, recording, demoAfter,
                    recording / (0.5 * (demoBefore + demoAfter)));
        std::fflush(stdout);
    }
    std::filesystem::remove(video);
    scene.release();
    closeWindow(windowState);
    return EXIT_SUCCESS;
}
