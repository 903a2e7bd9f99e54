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

#include "app/camera.h"
#include "app/globals.h"
#include "config/config.h"
#include "render/light.h"
#include "render/scene_setup.h"
#include "trees/tree.h"
#include "trees/tree_scene.h"
#include "trees/tree_string.h"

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
    if (!glfwInit()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 6);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "tree draw benchmark", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "no 4.6 core context\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return 1;

    // A target of the benchmark's size, whatever the window got.
    GLuint framebuffer = 0, renderbuffers[2] = {};
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    glViewport(0, 0, kWidth, kHeight);

    std::filesystem::current_path(ORVENNA_DATA_DIR);
    std::streambuf* const console = std::cout.rdbuf();
    std::ostringstream startUp;
    std::cout.rdbuf(startUp.rdbuf());  // the build's progress lines are not results
    orv::buildLights();
    orv::deriveTreeString();
    orv::buildTreeScene();
    std::cout.rdbuf(console);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    orv::scene.release();
    glDeleteRenderbuffers(2, renderbuffers);
    glDeleteFramebuffers(1, &framebuffer);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
