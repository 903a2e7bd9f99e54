// bench_frame: what one frame of the demo costs at a moment of the timeline,
// pass by pass, seen from where the scripted flight has taken the camera by
// then. Run it in the demo's data folder, like the demo; it performs the
// demo's start-up on a hidden window and renders into an offscreen target.
//
//   bench_frame [--t SECONDS] [--frames N] [--size WxH] [--out FILE.png] [--looks SAMPLES]
//
// With --looks it measures the moment four times in one run, with the
// finished look off, antialiasing=SAMPLES alone, shadows alone and both, and
// prints each whole frame's wall time with its ratio to the first; otherwise
// the frames are drawn with config.txt's look.
//
// For each pass (sky, fireworks update and draw, sphere, branches, leaves,
// falling leaves) it prints the GPU time from timer queries and the fragment
// shader invocations from pipeline-statistics queries, averaged over N frames
// at the same moment; then the whole frame (GPU time between two timestamps,
// and wall time to glFinish), the heap allocations the frame loop makes, and
// the start-up: window and context, scene, the demo's first frame (at t = 0,
// from where the flight starts) and the total from process start. Fragment
// counts do not depend on the machine; times do, so compare builds in one run
// (bench/frame_compare.sh) rather than against old figures.
//
// Before the measured frames the loop runs the frames that build up the
// effects: the falling leaves from e = 7, and for a moment in the fireworks
// window the whole window so far, 1/15 s apart.
#include <GL/glew.h>

#include <array>
#include <atomic>
#include <chrono>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "app/scene_build.h"
#include "app/timeline.h"
#include "app/window.h"
#include "camera/demo_sequence.h"
#include "config/config.h"
#include "render/offscreen_target.h"
#include "render/pass_probe.h"

// Every heap allocation of the process is counted, so the measured frames can
// show that the loop allocates nothing once it runs.
namespace {
std::atomic<std::uint64_t> heapAllocations{0};
// As early as the program can read a clock: before main, after the loader.
const auto processStart = std::chrono::steady_clock::now();
}

void* operator new(std::size_t size) {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace orv;

constexpr std::size_t kPasses = kPassNames.size();

// One timer and one fragment-count query per pass, reused every frame.
class QueryProbe final : public PassProbe {
public:
    QueryProbe() {
        glGenQueries(kPasses, timers_.data());
        glGenQueries(kPasses, fragments_.data());
        glGenQueries(2, frameStamps_.data());
    }
    ~QueryProbe() {
        glDeleteQueries(kPasses, timers_.data());
        glDeleteQueries(kPasses, fragments_.data());
        glDeleteQueries(2, frameStamps_.data());
    }
    QueryProbe(const QueryProbe&) = delete;
    QueryProbe& operator=(const QueryProbe&) = delete;

    // Each pass is fenced with glFinish: a software driver does much of a
    // draw's work (vertices, binning) on the calling thread, outside what its
    // timer queries see, so the wall time between fences is the honest cost.
    void begin(Pass pass) override {
        const auto i = static_cast<std::size_t>(pass);
        glFinish();
        passStart_ = std::chrono::steady_clock::now();
        glBeginQuery(GL_TIME_ELAPSED, timers_[i]);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS, fragments_[i]);
    }
    void end(Pass pass) override {
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS);
        glEndQuery(GL_TIME_ELAPSED);
        glFinish();
        const auto i = static_cast<std::size_t>(pass);
        wallMs[i] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - passStart_).count();
        ran_[i] = true;
    }

    void frameBegins() {
        ran_.fill(false);
        glQueryCounter(frameStamps_[0], GL_TIMESTAMP);
    }
    void frameEnds() {
        glQueryCounter(frameStamps_[1], GL_TIMESTAMP);
        for (std::size_t i = 0; i < kPasses; ++i) {
            if (!ran_[i]) continue;
            GLuint64 nanoseconds = 0;
            GLuint64 count = 0;
            glGetQueryObjectui64v(timers_[i], GL_QUERY_RESULT, &nanoseconds);
            glGetQueryObjectui64v(fragments_[i], GL_QUERY_RESULT, &count);
            gpuMs[i] += static_cast<double>(nanoseconds) * 1e-6;
            fragments[i] += static_cast<double>(count);
            ++frames[i];
        }
        GLuint64 start = 0;
        GLuint64 stop = 0;
        glGetQueryObjectui64v(frameStamps_[0], GL_QUERY_RESULT, &start);
        glGetQueryObjectui64v(frameStamps_[1], GL_QUERY_RESULT, &stop);
        frameGpuMs += static_cast<double>(stop - start) * 1e-6;
    }

    std::array<double, kPasses> gpuMs{};
    std::array<double, kPasses> wallMs{};
    std::array<double, kPasses> fragments{};
    std::array<int, kPasses> frames{};
    double frameGpuMs = 0.0;

private:
    std::array<GLuint, kPasses> timers_{};
    std::array<GLuint, kPasses> fragments_{};
    std::array<GLuint, 2> frameStamps_{};
    std::array<bool, kPasses> ran_{};
    std::chrono::steady_clock::time_point passStart_;
};

struct Options {
    double t = 10.0;
    int frames = 8;
    int width = 1280;
    int height = 720;
    std::string out;
    int looksSamples = 0;  // --looks: the samples of the antialiased looks; 0 for config.txt's look alone
};

bool parseInt(std::string_view text, int low, int high, int& value) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < low || v > high) return false;
    value = v;
    return true;
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const std::string_view value = argv[i + 1];
        bool ok = false;
        if (flag == "--t") {
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), o.t);
            ok = ec == std::errc{} && end == value.data() + value.size() && o.t >= 0.0 && o.t <= 600.0;
        } else if (flag == "--frames") {
            ok = parseInt(value, 1, 1000, o.frames);
        } else if (flag == "--size") {
            const auto x = value.find('x');
            ok = x != std::string_view::npos && parseInt(value.substr(0, x), 1, 8192, o.width) &&
                 parseInt(value.substr(x + 1), 1, 8192, o.height);
        } else if (flag == "--out") {
            o.out = std::string(value);
            ok = true;
        } else if (flag == "--looks") {
            ok = parseInt(value, 2, 8, o.looksSamples) && isSampleCount(o.looksSamples);
        }
        if (!ok) {
            std::fprintf(stderr, "bench_frame: bad option or value: %s %s\n", argv[i], argv[i + 1]);
            return std::nullopt;
        }
    }
    if (argc % 2 == 0) {
        std::fprintf(stderr, "bench_frame: missing value after %s\n", argv[argc - 1]);
        return std::nullopt;
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: bench_frame [--t SECONDS] [--frames N] [--size WxH] [--out FILE.png] "
                             "[--looks SAMPLES]\n");
        return 2;
    }

    if (!openHiddenWindow(windowState, 64, 64, "Orvenna frame benchmark", std::cerr)) {
        std::cerr << '\n';
        return EXIT_FAILURE;
    }
    const auto contextReady = std::chrono::steady_clock::now();
    glEnable(GL_DEPTH_TEST);
    windowState.framebufferWidth = options->width;
    windowState.framebufferHeight = options->height;

    // The effects build up over the frames before the moment: all of the
    // fireworks window so far, otherwise a few frames.
    const double t = options->t;
    constexpr double kStep = 1.0 / 15.0;
    const int warmupFrames = fireworksRunAt(static_cast<float>(t)) ? static_cast<int>((t - kFireworksFrom) / kStep) : 2;

    // The camera where the scripted flight starts, as in the demo's first frame.
    camera = Camera{};
    camera.updateVectors();
    SimulatedFlight flight(camera);
    flight.play(0.0f);
    camera.projection = projectionFor(config, options->width, options->height);

    FixedClock clock(0.0);
    buildScene(clock);
    glFinish();
    const auto sceneBuilt = std::chrono::steady_clock::now();

    // The demo's first frame, at t = 0 and full size: the driver also compiles
    // every pass's shaders for the first time here.
    {
        const OffscreenTarget firstTarget(options->width, options->height);
        FrameLoop first(config, windowState, camera, clock);
        first.frame(/*present=*/false);
        glFinish();
    }
    const auto firstFrameDone = std::chrono::steady_clock::now();

    bool written = true;
    // The measured frames of one look: the scripted flight again from the
    // start, its wall clock simulated, as the demo plays it from e = 0, so that
    // it reaches the moment's pose at the moment; then the same moment again,
    // so every frame shows the same.
    const auto measure = [&](const Config& settings, QueryProbe& probe, std::uint64_t& allocations) {
        camera = Camera{};
        camera.updateVectors();
        SimulatedFlight replay(camera);
        replay.play(0.0f);
        camera.projection = projectionFor(settings, options->width, options->height);
        FrameLoop loop(settings, windowState, camera, clock);
        captureMoment(loop, clock, Moment{t, t, warmupFrames, kStep, {&replay, 0.0}}, options->width,
                      options->height);
        const OffscreenTarget target(options->width, options->height);
        loop.setPassProbe(&probe);
        double wallMs = 0.0;
        for (int k = 0; k < options->frames; ++k) {
            probe.frameBegins();
            const std::uint64_t allocationsBefore = heapAllocations.load();
            const auto start = std::chrono::steady_clock::now();
            loop.frame(/*present=*/false);
            glFinish();
            wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            allocations += heapAllocations.load() - allocationsBefore;
            probe.frameEnds();
        }
        loop.setPassProbe(nullptr);
        if (!options->out.empty()) written = writePng(readFramebuffer(options->width, options->height), options->out);
        return wallMs / options->frames;
    };

    if (options->looksSamples > 0) {
        std::printf("\nmoment t=%.1f size=%dx%d frames=%d, each look\n", t, options->width, options->height,
                    options->frames);
        std::printf("%-26s %10s %8s\n", "look", "wall ms", "ratio");
        double plainMs = 0.0;
        for (const auto& [samples, shadows] : {std::pair{0, false}, std::pair{options->looksSamples, false},
                                               std::pair{0, true}, std::pair{options->looksSamples, true}}) {
            Config settings = config;
            settings.antialiasing = samples;
            settings.shadows = shadows;
            QueryProbe probe;
            std::uint64_t allocations = 0;
            const double ms = measure(settings, probe, allocations);
            if (plainMs == 0.0) plainMs = ms;
            const std::string name = "antialiasing=" + std::to_string(samples) + " shadows=" + (shadows ? "1" : "0");
            std::printf("%-26s %10.2f %8.2f\n", name.c_str(), ms, ms / plainMs);
        }
    } else {
        QueryProbe probe;
        std::uint64_t allocations = 0;
        const double frameMs = measure(config, probe, allocations);
        const double n = options->frames;
        std::printf("\nmoment t=%.1f size=%dx%d frames=%d\n", t, options->width, options->height, options->frames);
        std::printf("%-18s %10s %10s %14s\n", "pass", "wall ms", "gpu ms", "fragments");
        double fragmentTotal = 0.0;
        for (std::size_t i = 0; i < kPasses; ++i) {
            if (probe.frames[i] == 0) continue;
            const double runs = probe.frames[i];
            std::printf("%-18s %10.2f %10.2f %14.0f\n", std::string(kPassNames[i]).c_str(), probe.wallMs[i] / runs,
                        probe.gpuMs[i] / runs, probe.fragments[i] / runs);
            fragmentTotal += probe.fragments[i] / runs;
        }
        std::printf("%-18s %10.2f %10.2f %14.0f\n", "frame", frameMs, probe.frameGpuMs / n, fragmentTotal);
        std::printf("%-18s %10.1f\n", "heap allocations", static_cast<double>(allocations) / n);
    }
    const auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
    std::printf("start-up ms: window and context %.0f, scene %.0f, first frame %.0f; %.0f from process start\n",
                ms(processStart, contextReady), ms(contextReady, sceneBuilt), ms(sceneBuilt, firstFrameDone),
                ms(processStart, firstFrameDone));

    scene.release();
    closeWindow(windowState);
    return written ? EXIT_SUCCESS : EXIT_FAILURE;
}
