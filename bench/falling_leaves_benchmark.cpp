// Frame cost of the falling leaves: the CPU step of all 600 particles, and the
// step with its upload and the instanced draw into a 1280×720 target from the
// demo's starting camera pose, waiting for the driver to finish. The system is
// first run for 20 simulated seconds so that most particles are in the air.
// Needs a display and a 4.6 core context; on Mesa run it with
//   MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "camera/camera.h"
#include "app/globals.h"
#include "app/window.h"
#include "config/config.h"
#include "effects/falling_leaves.h"
#include "render/light.h"
#include "render/scene_setup.h"
#include "support/bench_gl_context.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

void StepFallingLeaves(benchmark::State& state) {
    orv::FallingLeaves leaves(nullptr);  // the simulation alone: no GL names
    leaves.start(orv::config.leafSwitch);
    leaves.stopTime = 0.0f;
    for (auto _ : state) {
        leaves.step(kFrame);
        benchmark::DoNotOptimize(leaves.instances.data());
    }
}
BENCHMARK(StepFallingLeaves)->Unit(benchmark::kMicrosecond);

void UpdateAndDrawFallingLeaves(benchmark::State& state) {
    const orv::Camera camera;
    const orv::Mat4 view = orv::lookAt(camera.position, camera.front, camera.up);
    const orv::Mat4 projection = orv::projectionFor(orv::config, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        orv::updateFallingLeaves(kFrame);
        orv::drawFallingLeaves(view, projection, camera.position, orv::scene.leafLights);
        glFinish();
    }
}
BENCHMARK(UpdateAndDrawFallingLeaves)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const orv::bench::GlContext gl(kWidth, kHeight);
    if (!gl.ok()) return 1;

    std::filesystem::current_path(ORVENNA_DATA_DIR);
    orv::buildLights(orv::scene);
    orv::setupFallingLeaves(orv::scene);
    orv::fallingLeaves->stopTime = 0.0f;  // the benchmark runs past the demo's window
    for (int i = 0; i < 20 * 60; ++i) orv::fallingLeaves->step(kFrame);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    orv::scene.release();
    return 0;
}
