// orvenna_tree: checks, measures, exports, previews and shows live a tree configuration file
// with the demo's own readers, rewriting and turtle.
//
//   orvenna_tree check FILE [--json]
//   orvenna_tree export FILE OUT.obj|OUT.glb [--instanced] [--season blossom|green]
//   orvenna_tree preview FILE OUT.png [--size WxH] [--season blossom|green]
//   orvenna_tree view FILE
//   orvenna_tree help [COMMAND]   (or --help, -h; COMMAND --help)
//
// Every command also takes --seed N, the seed of a file with stochastic rules
// in place of its own, and --data DIR, the demo's data folder (models,
// textures, shaders); by default the current directory if it is one, else the
// program's folder if it is one (the package), else the data folder of the
// source tree this program was built from.
#include <string>

#include "platform/utf8_system.h"
#include "tool_options.h"
#include "tree_commands.h"

int main(int argc, char** argv) {
    using namespace orv::treetool;
    const orv::Utf8Console console;
    orv::Utf8Arguments arguments(argc, argv);
    std::string problem;
    const auto options = parseOptions(arguments.argc(), arguments.argv(), problem);
    if (!options) return printUsage(problem);
    if (options->help) return printHelp(options->command);
    if (options->command == "check") return check(*options);
    if (options->command == "export") {
        return lowercaseExtension(options->files[1]) == ".glb" ? exportGlb(*options) : exportObj(*options);
    }
    if (options->command == "view") return view(*options);
    return preview(*options);
}
