// Frame cost of the sky: one full-screen quad sampling the day and night cube
// maps into a 1280×720 target from the demo's starting camera pose, waiting for
// the driver to finish. Needs a display and a 4.6 core context; on Mesa run it
// with MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/camera.h"
#include "app/globals.h"
#include "config/config.h"
#include "effects/skybox.h"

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
    if (!glfwInit()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 6);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "sky draw benchmark", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "no 4.6 core context\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return 1;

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
    stbi_set_flip_vertically_on_load(1);  // as the demo's first texture leaves it
    orv::scene.skybox = std::make_shared<orv::Skybox>();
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
