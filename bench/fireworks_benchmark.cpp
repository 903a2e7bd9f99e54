// Frame cost of the fireworks on the real driver at the height of the display:
// the four systems are warmed up for 4 s of simulated time (launching, the first
// bursts spreading), then one frame's work is timed: the four compute steps with
// their counter read-backs, and the four additive draws into a 1280x720 target
// from the demo's starting camera pose. Needs a display and a 4.6 core context;
// on Mesa run it in data/ with
//   MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "camera/camera.h"
#include "app/window.h"
#include "config/config.h"
#include "effects/fireworks.h"
#include "support/bench_gl_context.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

orv::Fireworks* const* systems() {
    static orv::Fireworks* all[4];
    all[0] = orv::fireworks1;
    all[1] = orv::fireworks2;
    all[2] = orv::fireworks3;
    all[3] = orv::fireworks4;
    return all;
}

// The frame time the systems are stepped at (their launch movers read it).
float frameTime = 0.0f;

double liveParticles() {
    double total = 0;
    for (int k = 0; k < 4; ++k) total += systems()[k]->activeCount;
    return total;
}

// Every iteration steps all four by one frame; the display keeps launching, so
// the count drifts upwards a little over the run.
void UpdateFourSystems(benchmark::State& state) {
    for (auto _ : state) {
        frameTime += kFrame;
        for (int k = 0; k < 4; ++k) systems()[k]->update(kFrame, frameTime);
    }
    state.counters["particles"] = liveParticles();
}
BENCHMARK(UpdateFourSystems)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

void DrawFourSystems(benchmark::State& state) {
    const orv::Camera camera;
    const orv::Mat4 view = orv::lookAt(camera.position, camera.front, camera.up);
    const orv::Mat4 projection = orv::projectionFor(orv::config, kWidth, kHeight);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (int k = 0; k < 4; ++k) systems()[k]->draw(view, projection, kWidth, kHeight);
        glFinish();
    }
    state.counters["particles"] = liveParticles();
}
BENCHMARK(DrawFourSystems)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const orv::bench::GlContext gl(kWidth, kHeight);
    if (!gl.ok()) return 1;
    glDisable(GL_DEPTH_TEST);

    if (std::filesystem::exists(ORVENNA_DATA_DIR)) std::filesystem::current_path(ORVENNA_DATA_DIR);
    orv::FixedClock clock(0.0);
    orv::setupFireworks(clock);
    for (int step = 0; step < 80; ++step) {
        frameTime += 0.05f;
        for (int k = 0; k < 4; ++k) systems()[k]->update(0.05f, frameTime);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orv::releaseFireworks();  // while the context is current
    return 0;
}
