/*
 * Answers a request for help on the command line by printing a fixed text and ending the process;
 * without such a request, control goes back to the caller and nothing is printed.
 */
#include "app/demo_help.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/utf8_system.h"

namespace orv {

namespace {

// Written by hand and not built from the key handling or the settings readers, so a change to
// either needs the same change here.
constexpr const char* kHelp =
    "Orvenna: a real-time 3D demo. A tree grown from an L-system stands on a\n"
    "textured planet while a one-minute timeline plays the seasons, from blossom\n"
    "to the fireworks of the finale. It runs full-screen until Escape.\n"
    "\n"
    "usage: orvenna\n"
    "It takes no options; its settings are its two files. orvenna --help (or /?)\n"
    "prints this and changes nothing.\n"
    "\n"
    "Settings: config.txt (window size, clip distances, field of view, the second\n"
    "the season turns, the tree file, soundtrack, antialiasing, shadows, glDebug)\n"
    "and the tree file it names (treeconfig.txt), in the folder the demo starts\n"
    "in, else beside the program. A bad value is reported and its default used.\n"
    "\n"
    "Keys:\n"
    "  F1               end the scripted flight, or start it again\n"
    "  W, S             fly forward, backward (while the flight is not running)\n"
    "  A, D             fly left, right\n"
    "  Space, Control   fly up, down\n"
    "  mouse            look around\n"
    "  K                print the camera's position and direction\n"
    "  M                mute the soundtrack, or bring it back\n"
    "  Escape           quit; the average frame rate is printed\n"
    "\n"
    "More: README.md and docs/ in the sources, README.txt in the Windows package.\n";

}  // namespace

// Comes back only with false, since a request for help exits here. std::exit does not destroy the
// callers' local objects, so call this before they hold anything that needs releasing.
bool showHelpIfAsked() {
    const std::vector<std::string> arguments = programArguments();
    // Only the first argument after the program's name counts: a --help in second place returns
    // false, as does any other argument.
    if (arguments.size() < 2 || (arguments[1] != "--help" && arguments[1] != "/?")) return false;
    std::fputs(kHelp, stdout);
    std::fflush(stdout);
    std::exit(EXIT_SUCCESS);
}

}  // namespace orv
