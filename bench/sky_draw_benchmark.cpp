// Frame cost of the sky: one full-screen quad sampling the day and night cube
// maps into a 1280×720 target from the demo's starting camera pose, waiting for
// the driver to finish. Needs a display and a 4.6 core context; on Mesa run it
// with MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "camera/camera.h"
#include "app/globals.h"
#include "config/config.h"
#include "effects/skybox.h"
#include "render/image_file.h"
#include "support/bench_gl_context.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void DrawSky(benchmark::State& state) {
    orv::Skybox& sky = *orv::scene.skybox;
    const orv::Camera camera;
    const orv::Mat4 view = orv::lookAt(camera.position, camera.front, camera.up);
    orv::projectionMatrix = orv::projectionFor(orv::config, kWidth, kHeight);
    const float mix = static_cast<float>(state.range(0)) / 2.0f;  // day, half, night
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sky.draw(view, mix);
        glFinish();
    }
}
BENCHMARK(DrawSky)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The clear alone, the part of the figures above that is not the sky's.
void ClearOnly(benchmark::State& state) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const orv::bench::GlContext gl(kWidth, kHeight);
    if (!gl.ok()) return 1;

    std::filesystem::current_path(ORVENNA_DATA_DIR);
    std::streambuf* const console = std::cout.rdbuf();
    std::ostringstream startUp;
    std::cout.rdbuf(startUp.rdbuf());  // the build's progress lines are not results
    orv::setFlipVerticallyOnLoad(true);  // as the demo's first texture leaves it
    orv::scene.skybox = std::make_shared<orv::Skybox>();
    std::cout.rdbuf(console);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    orv::scene.release();
    return 0;
}
