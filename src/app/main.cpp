// Orvenna: a tree grown from an L-system on a textured planet, playing the
// seasons in about a minute.
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/demo_help.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "app/scene_build.h"
#include "app/window.h"
#include "camera/demo_sequence.h"
#include "config/config.h"
#include "config/data_folder.h"
#include "platform/console_mode.h"
#include "platform/program_folder.h"
#include "platform/utf8_system.h"
#include "sound/audio_player.h"

namespace orv {

namespace {
// Before main(), in this order: --help, which must come before anything is
// read; a console shows the UTF-8 the demo prints; a demo started away from its
// files finds them beside the program; then the configuration, whose messages
// are the first lines of standard output.
[[maybe_unused]] const bool helpShown = showHelpIfAsked();
const Utf8Console utf8Console;
const DataFolder dataFolder = enterDataFolder(programFolder(), std::cerr);
}  // namespace

// The demo's own instance (the library's is then not linked), so that the
// folder is chosen before it is read.
const Config config;

}  // namespace orv

int main() {
    using namespace orv;
    const ConsoleSelectionOff consoleSelectionOff;  // a click into the console must not stop the frames
    // The configuration has been read during static initialisation.
    windowState.width = config.width;
    windowState.height = config.height;
    if (!openWindow(windowState, config, std::cout)) return EXIT_FAILURE;

    camera = Camera{};
    auto demo = std::make_unique<DemoSequence>(camera);
    camera.projection = projectionFor(config, windowState.framebufferWidth, windowState.framebufferHeight);

    // The device opens during start-up; the score starts with the frame loop.
    // Without a device the demo runs silent: the player has said why.
    std::unique_ptr<sound::AudioPlayer> soundtrack;
    if (config.soundtrack) soundtrack = sound::AudioPlayer::open(std::cerr);

    GlfwClock clock;
    buildScene(clock);

    std::cout << "OpenGL version: " << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << std::endl;

    // Every run opens with the scripted flight.
    demo->start();

    int averageFrameRate = 0;
    {
        // The loop holds GL objects of its own: it goes before the window.
        FrameLoop loop(config, windowState, camera, clock);
        loop.setDemo(demo.get());
        loop.takeStartTime();
        if (soundtrack) {
            // The leaf switch is in scene time t; the soundtrack runs on e = t − start.
            soundtrack->start(sound::ScoreTimes::forTimeline(config.leafSwitch, loop.startTime(), flightSeconds()));
            loop.setSound(soundtrack.get());
        }
        loop.run();
        // Escape (or closing the window) fades the soundtrack out before anything else goes.
        loop.setSound(nullptr);
        soundtrack.reset();
        averageFrameRate = loop.frameRate().averageFrameRate;
    }

    std::printf("\nAverage FPS: %d", averageFrameRate);
    std::fflush(stdout);
    demo.reset();

    // GL objects go while the context exists; then the window and GLFW.
    scene.release();
    closeWindow(windowState);
    return 0;
}
