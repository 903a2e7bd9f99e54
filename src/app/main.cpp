// Orvenna: a tree grown from an L-system on a textured planet, playing the
// seasons in about a minute.
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/frame_loop.h"
#include "app/globals.h"
#include "app/scene_build.h"
#include "app/window.h"
#include "camera/demo_sequence.h"
#include "config/config.h"

int main() {
    using namespace orv;
    // The configuration has been read during static initialisation.
    windowState.width = config.width;
    windowState.height = config.height;
    if (!openWindow(windowState, config, std::cout)) return EXIT_FAILURE;

    camera = Camera{};
    auto demo = std::make_unique<DemoSequence>(camera);
    camera.projection = projectionFor(config, windowState.framebufferWidth, windowState.framebufferHeight);

    GlfwClock clock;
    buildScene(clock);

    std::cout << "OpenGL version: " << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << std::endl;

    // Every run opens with the scripted flight.
    demo->start();

    FrameLoop loop(config, windowState, camera, clock);
    loop.setDemo(demo.get());
    loop.takeStartTime();
    loop.run();

    std::printf("\nAverage FPS: %d", loop.frameRate().averageFrameRate);
    std::fflush(stdout);
    loop.setDemo(nullptr);
    demo.reset();

    // GL objects go while the context exists; then the window and GLFW.
    scene.release();
    closeWindow(windowState);
    return 0;
}
