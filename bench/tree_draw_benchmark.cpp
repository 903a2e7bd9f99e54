// Frame cost of the tree: the default tree's two instanced passes (some 13
// thousand segments and 86 thousand leaves, their matrices uploaded every frame)
// into a 1280×720 target from the demo's starting camera pose, waiting for the
// driver to finish. Needs a display and a 4.6 core context; on Mesa run it with
//   MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "camera/camera.h"
#include "app/globals.h"
#include "config/config.h"
#include "render/light.h"
#include "render/scene_setup.h"
#include "trees/tree.h"
#include "trees/tree_scene.h"
#include "trees/tree_string.h"
#include "support/bench_gl_context.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Draws the tree with only the lists the argument keeps: 0 both, 1 the
// segments, 2 the leaves.
void DrawDefaultTree(benchmark::State& state) {
    orv::Tree& tree = *orv::scene.mainTree;
    std::vector<orv::Mat4> branches, leaves;
    if (state.range(0) == 2) std::swap(branches, tree.branchMatrices);
    if (state.range(0) == 1) std::swap(leaves, tree.leafMatrices);
    const orv::Camera camera;
    const orv::Mat4 view = orv::lookAt(camera.position, camera.front, camera.up);
    const orv::Mat4 projection = orv::projectionFor(orv::config, kWidth, kHeight);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        tree.draw(view, projection, orv::scene.sceneLights);
        glFinish();
    }
    state.counters["segments"] = static_cast<double>(tree.branchMatrices.size());
    state.counters["leaves"] = static_cast<double>(tree.leafMatrices.size());
    if (state.range(0) == 2) std::swap(branches, tree.branchMatrices);
    if (state.range(0) == 1) std::swap(leaves, tree.leafMatrices);
}
BENCHMARK(DrawDefaultTree)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const orv::bench::GlContext gl(kWidth, kHeight);
    if (!gl.ok()) return 1;

    std::filesystem::current_path(ORVENNA_DATA_DIR);
    std::streambuf* const console = std::cout.rdbuf();
    std::ostringstream startUp;
    std::cout.rdbuf(startUp.rdbuf());  // the build's progress lines are not results
    orv::buildLights(orv::scene);
    orv::deriveTreeString();
    orv::buildTreeScene(orv::scene);
    std::cout.rdbuf(console);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    orv::scene.release();
    return 0;
}
