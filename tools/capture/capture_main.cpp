// orvenna_capture: renders the frame the demo would show at a chosen moment of
// the timeline into a PNG, without waiting for it. Run it in the demo's data
// folder: it performs the demo's start-up (config.txt, shaders, models,
// textures, tree) on a hidden window.
//
//   orvenna_capture [--t SECONDS] [--e SECONDS] [--size WxH] [--out FILE.png]
//                   [--camera X,Y,Z,YAW,PITCH | --look-from X,Y,Z --look-at X,Y,Z]
//                   [--flight SECONDS] [--warmup-frames N]
//
// --t is the scene time (light and colour ramps, leaf texture), --e the time
// since the start of the frame loop (fireworks and falling-leaves windows); e
// defaults to t. Without a pose the camera is at its starting pose; --flight
// plays the scripted flight from that pose for the given seconds (at 60 frames a
// second, in simulated time) and captures the camera where the flight has taken it.
// --warmup-frames runs N frames before the captured one, 1/60 s apart in both t
// and e, the last of them 1/60 s before the chosen moment, so effects that build
// up over time (the fireworks, the falling leaves) show their state at t and e;
// each costs a full frame. The falling leaves, whose clock runs from e = 7 in the
// demo, are first stepped through the frames before the first warm-up frame.
#include <GL/glew.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "app/scene_build.h"
#include "app/window.h"
#include "camera/demo_sequence.h"
#include "config/config.h"

namespace {

using orv::Vec3;

std::optional<std::vector<float>> parseNumbers(std::string_view text, size_t count, char separator) {
    std::vector<float> values;
    while (values.size() < count) {
        float v = 0.0f;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc{} || !std::isfinite(v)) return std::nullopt;
        values.push_back(v);
        text.remove_prefix(static_cast<size_t>(end - text.data()));
        if (values.size() < count) {
            if (text.empty() || text.front() != separator) return std::nullopt;
            text.remove_prefix(1);
        }
    }
    if (!text.empty()) return std::nullopt;
    return values;
}

struct Options {
    float t = 10.0f;
    std::optional<float> e;
    int width = 1280;
    int height = 720;
    std::string out = "frame.png";
    std::optional<std::vector<float>> pose;  // x, y, z, yaw, pitch
    std::optional<Vec3> lookFrom;
    std::optional<Vec3> lookAt;
    std::optional<float> flight;
    int warmupFrames = 0;
};

int usage(const std::string& problem) {
    std::cerr << "orvenna_capture: " << problem << "\n"
              << "usage: orvenna_capture [--t SECONDS] [--e SECONDS] [--size WxH] [--out FILE.png]\n"
              << "                       [--camera X,Y,Z,YAW,PITCH | --look-from X,Y,Z --look-at X,Y,Z]\n"
              << "                       [--flight SECONDS] [--warmup-frames N]\n";
    return 2;
}

std::optional<Options> parse(int argc, char** argv, std::string& problem) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) {
            problem = "missing value after " + std::string(flag);
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        auto numbers = [&](size_t n, char sep) { return parseNumbers(value, n, sep); };
        std::optional<std::vector<float>> v;
        if (flag == "--t" && (v = numbers(1, ','))) o.t = (*v)[0];
        else if (flag == "--e" && (v = numbers(1, ','))) o.e = (*v)[0];
        else if (flag == "--size" && (v = numbers(2, 'x')) && (*v)[0] >= 1 && (*v)[1] >= 1 &&
                 (*v)[0] <= 8192 && (*v)[1] <= 8192) {
            o.width = static_cast<int>((*v)[0]);
            o.height = static_cast<int>((*v)[1]);
        } else if (flag == "--out") o.out = std::string(value);
        else if (flag == "--camera" && (v = numbers(5, ','))) o.pose = v;
        else if (flag == "--look-from" && (v = numbers(3, ','))) o.lookFrom = Vec3{(*v)[0], (*v)[1], (*v)[2]};
        else if (flag == "--look-at" && (v = numbers(3, ','))) o.lookAt = Vec3{(*v)[0], (*v)[1], (*v)[2]};
        else if (flag == "--warmup-frames" && (v = numbers(1, ',')) && (*v)[0] >= 0.0f && (*v)[0] <= 36000.0f &&
                 std::floor((*v)[0]) == (*v)[0]) o.warmupFrames = static_cast<int>((*v)[0]);
        else if (flag == "--flight" && (v = numbers(1, ',')) && (*v)[0] >= 0.0f && (*v)[0] <= 600.0f) o.flight = (*v)[0];
        else {
            problem = "bad option or value: " + std::string(flag) + " " + std::string(value);
            return std::nullopt;
        }
    }
    if (o.lookFrom.has_value() != o.lookAt.has_value()) {
        problem = "--look-from and --look-at go together";
        return std::nullopt;
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orv;
    std::string problem;
    const auto options = parse(argc, argv, problem);
    if (!options) return usage(problem);

    if (!openHiddenWindow(windowState, 64, 64, "Orvenna capture", std::cerr)) {
        std::cerr << '\n';
        return EXIT_FAILURE;
    }
    glEnable(GL_DEPTH_TEST);
    windowState.framebufferWidth = options->width;
    windowState.framebufferHeight = options->height;

    camera = Camera{};
    if (options->pose) {
        const auto& p = *options->pose;
        camera.position = {p[0], p[1], p[2]};
        camera.yaw = p[3];
        camera.pitch = p[4];
    } else if (options->lookFrom) {
        aimCamera(camera, *options->lookFrom, *options->lookAt);
    }
    camera.updateVectors();
    std::optional<SimulatedFlight> flight;
    if (options->flight) {
        flight.emplace(camera);
        flight->play(*options->flight);
    }
    camera.projection = projectionFor(config, options->width, options->height);

    // The scene is built at the start time, as in the demo, so the fireworks'
    // launch movers have run for e seconds at the captured frame.
    const float e = options->e.value_or(options->t);
    FixedClock clock(options->t - e);
    buildScene(clock);
    clock.set(options->t);
    FrameLoop loop(config, windowState, camera, clock);
    if (flight) loop.setDemo(&flight->flight);  // the flight keeps the camera where it took it
    const Image image = captureMoment(loop, clock, Moment{options->t, e, options->warmupFrames}, options->width,
                                      options->height);
    const bool written = writePng(image, options->out);
    if (written) std::cout << "\nSaved " << options->out << '\n';

    scene.release();
    closeWindow(windowState);
    return written ? EXIT_SUCCESS : EXIT_FAILURE;
}
