// orvenna_capture: renders what the demo shows, without waiting for it: one
// frame at a chosen moment into a PNG, or every frame of a span of the timeline
// into an MP4 (through ffmpeg) or a folder of PNG files. It performs the demo's
// start-up (config.txt, shaders, models, textures, tree) on a hidden window, in
// the folder it starts in or, as the demo does, in its own folder when that
// holds the demo's files and the other does not; paths on its command line are
// relative to the folder it starts in either way.
//
// A still:
//   --t is the scene time (light and colour ramps, leaf texture), --e the time
//   since the start of the frame loop (fireworks and falling-leaves windows); e
//   defaults to t. Without a pose the camera is at its starting pose; --flight S
//   has the scripted flight playing for S seconds at the captured frame.
//   --warmup-frames runs N frames before the captured one, 1/fps apart in both t
//   and e, so that effects that build up over time (the fireworks) show their
//   state at t and e; each costs a full frame. The falling leaves, whose clock
//   runs from e = 7 in the demo, are stepped through the frames before the
//   first warm-up frame. --still T is the demo at T as the recording shows it:
//   t = e = T, the flight since e = 0 and every frame of the fireworks so far.
//
// A recording (--video or --frames) plays the demo from --from to --to (the
// whole flight by default) as it runs when every frame takes exactly 1/fps:
// the scripted flight from e = 0 unless a pose is given, the falling leaves and
// the fireworks stepped every frame. A span that starts in the fireworks'
// window first plays the fireworks' frames before it, at a small size. An MP4
// carries the span's soundtrack.
//
// --soundtrack FILE.wav renders the soundtrack of a span (the whole flight by
// default) as the demo plays it at --fps frames a second, without a window.
#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "app/playback.h"
#include "app/scene_build.h"
#include "app/window.h"
#include "camera/demo_sequence.h"
#include "capture_config.h"
#include "capture_options.h"
#include "config/config.h"
#include "record_span.h"
#include "soundtrack_file.h"
#include "platform/utf8_system.h"
#include "render/gl_debug.h"

namespace {

using namespace orv;

// The camera at the pose the options give, or at the flight's start.
void placeCamera(const CaptureOptions& options) {
    camera = Camera{};
    if (options.pose) {
        const auto& p = *options.pose;
        camera.position = {p[0], p[1], p[2]};
        camera.yaw = p[3];
        camera.pitch = p[4];
    } else if (options.lookFrom) {
        aimCamera(camera, *options.lookFrom, *options.lookAt);
    }
    camera.updateVectors();
    camera.projection = projectionFor(config, *options.width, *options.height);
}

int captureStill(const CaptureOptions& options) {
    const double step = 1.0 / options.fps;
    const Config settings = captureConfig(options);
    std::optional<SimulatedFlight> flight;
    std::optional<Image> image;
    if (options.still) {
        // On the recording's grid of frames (e = t = frame / fps), so that the
        // still is the very frame a recording shows at that time.
        const PlaybackGrid grid{0.0, 0.0, step};
        const auto frame = static_cast<long long>(std::llround(static_cast<double>(*options.still) * options.fps));
        const long long history = grid.fireworksHistory(frame);
        if (!options.fixedCamera()) flight.emplace(camera);
        FixedClock clock(0.0);
        buildScene(clock);
        FrameLoop loop(settings, windowState, camera, clock);
        Playback playback(loop, clock, grid, frame - history, flight ? PlaybackFlight{&*flight, 0.0} : PlaybackFlight{});
        image = captureFrame(playback, history, *options.width, *options.height, options.supersample);
    } else {
        Moment moment{options.t, options.e.value_or(options.t), options.warmupFrames, step};
        if (options.flight) {
            flight.emplace(camera);
            moment.flight = {&*flight, moment.e - *options.flight};
        }
        // The scene is built at the start time, as in the demo, so the fireworks'
        // launch movers have run for e seconds at the captured frame.
        FixedClock clock(moment.t - moment.e);
        buildScene(clock);
        FrameLoop loop(settings, windowState, camera, clock);
        image = captureMoment(loop, clock, moment, *options.width, *options.height, options.supersample);
    }
    if (!writePng(*image, options.out)) return EXIT_FAILURE;
    std::cout << "\nSaved " << options.out << '\n';
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const Utf8Console console;
    Utf8Arguments arguments(argc, argv);
    std::string problem;
    auto options = parseCaptureOptions(arguments.argc(), arguments.argv(), problem);
    if (!options) {
        std::cerr << "orvenna_capture: " << problem << '\n' << kCaptureUsage;
        return 2;
    }
    if (options->help) {
        std::cout << kCaptureUsage << kCaptureHelp;
        return EXIT_SUCCESS;
    }
    std::cerr << dataFolderMessage() << std::flush;
    options->out = fromStartFolder(options->out);
    for (std::optional<std::string>* path : {&options->video, &options->frames, &options->soundtrack}) {
        if (*path) *path = fromStartFolder(**path);
    }
    std::cout << configMessages() << std::flush;

    // The soundtrack alone needs no window.
    if (options->soundtrack) {
        const double to = options->to.value_or(flightSeconds());
        if (to <= options->from) {
            std::cerr << "orvenna_capture: --from " << options->from << " is past the end of the flight (" << to
                      << " s): give --to as well\n";
            return EXIT_FAILURE;
        }
        if (const std::string failure = writeSoundtrackFile(*options->soundtrack, options->from, to, options->fps);
            !failure.empty()) {
            std::cerr << failure << '\n';
            return EXIT_FAILURE;
        }
        std::cout << "Saved " << *options->soundtrack << '\n';
        return EXIT_SUCCESS;
    }

    // A recording checks its output and its encoder before the start-up.
    std::optional<SpanRecorder> recorder;
    if (options->recording()) {
        recorder.emplace(*options);
        if (!recorder->openOutput()) return EXIT_FAILURE;
    }

    if (!openHiddenWindow(windowState, 64, 64, "Orvenna capture", std::cerr, options->glDebug)) {
        std::cerr << "\norvenna_capture: " << windowFailureHint() << '\n';
        if (recorder) recorder->abandon();
        return EXIT_FAILURE;
    }
    if (options->glDebug) printGlDebugMessages();
    glEnable(GL_DEPTH_TEST);
    // The size the frames are drawn at; a supersampled frame is filtered down.
    windowState.framebufferWidth = *options->width * options->supersample;
    windowState.framebufferHeight = *options->height * options->supersample;
    placeCamera(*options);

    const int status = recorder ? recorder->run() : captureStill(*options);

    recorder.reset();
    scene.release();
    closeWindow(windowState);
    return status;
}
