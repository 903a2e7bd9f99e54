/*
 * Turns the command line into an Options value or a one-line problem, and prints the usage and
 * help texts. parseOptions settles help requests first, then reads the arguments from left to
 * right, and last checks the command, the number of files and the output's extension, which can be
 * judged only once everything is read. It prints nothing itself: the caller passes a problem to
 * printUsage or a help request to printHelp and gets the exit status back. The help texts repeat
 * limits and defaults that the code sets elsewhere, so both must change together.
 */
#include "tool_options.h"

#include <cctype>
#include <charconv>
#include <iostream>

#include "platform/utf8_system.h"
#include "trees/tree_config_text.h"

namespace orv::treetool {

namespace {

// Kept apart from status 1, which the help texts give to a check that found problems.
constexpr int kUsageStatus = 2;

// Serves both as the reminder after a bad command line and as the head of the whole tool's help,
// so a new option has to be added here as well as in its command's own help.
constexpr const char* kUsage =
    "usage: orvenna_tree check FILE [--json] [--seed N] [--data DIR]\n"
    "       orvenna_tree export FILE OUT.obj|OUT.glb [--instanced] [--season blossom|green] [--seed N] [--data DIR]\n"
    "       orvenna_tree preview FILE OUT.png [--size WxH] [--season blossom|green] [--seed N] [--data DIR]\n"
    "       orvenna_tree view FILE [--seed N] [--data DIR]\n"
    "       orvenna_tree help [check|export|preview|view]\n";

// Printed in the middle of each help text. It has no heading of its own, so the text printed
// before it must end inside its list of options.
constexpr const char* kSharedOptions =
    "  --seed N         the seed of a file with stochastic rules (stochastic=1, or\n"
    "                   a parametric rule with a probability, \"->(0.5)\"), in place\n"
    "                   of its seed setting: a whole number, 0 to\n"
    "                   18446744073709551615 (default: the file's seed, else 1)\n"
    "  --data DIR       the demo's data folder, for its models, textures and shaders\n"
    "                   (default: the current folder if it holds the demo's models,\n"
    "                   else the program's folder if it does, else the data folder\n"
    "                   of the source tree it was built from)\n"
    "  -h, --help       this help\n";

// Ends with the options that belong to single commands, so that kSharedOptions continues the same
// list. The sizes and defaults named here come from dimension and from the initial values in
// Options.
constexpr const char* kHelp =
    "\n"
    "Checks, measures, exports, previews and shows live a tree configuration file\n"
    "(the demo's treeconfig.txt) with the demo's own readers, rewriting and turtle.\n"
    "\n"
    "Commands (orvenna_tree help COMMAND, or COMMAND --help, tells more):\n"
    "  check FILE           the file's problems and the tree's measures\n"
    "  export FILE OUT.obj  the grown tree as an OBJ model with its materials\n"
    "  export FILE OUT.glb  the grown tree as binary glTF, textures inside\n"
    "  preview FILE OUT.png a picture of the tree as the demo draws it (needs a display)\n"
    "  view FILE            a window that shows the tree again whenever FILE is saved\n"
    "\n"
    "Options:\n"
    "  --json           check: the report as JSON (default: text)\n"
    "  --instanced      export to .glb: each model once, every segment and leaf an\n"
    "                   instance of it (default: merged into two meshes)\n"
    "  --season SEASON  export, preview: blossom or green leaves (default blossom)\n"
    "  --size WxH       preview: the picture's size, each 1 to 8192 (default 800x800)\n";

// Starts with a blank line because it follows the last shared option directly; the examples of the
// single commands do the same.
constexpr const char* kExamples =
    "\n"
    "Examples:\n"
    "  orvenna_tree check data/treeconfig.txt\n"
    "  orvenna_tree export data/treeconfig.txt out/tree.obj --season green\n"
    "  orvenna_tree export data/treeconfig.txt out/tree.glb --instanced\n"
    "  orvenna_tree preview data/treeconfig.txt out/tree.png --size 1024x1024\n"
    "  orvenna_tree preview examples/stochastic_plant.txt out/plant7.png --seed 7\n"
    "  orvenna_tree view my_tree.txt\n"
    "\n"
    "Exit status: 0 done; 1 check found problems (warnings); 2 bad usage, a tree\n"
    "file that cannot be read, or an output that cannot be written or drawn.\n";

// The 9 seeds named here are kSpreadSeeds written out by hand, so a change of that constant must
// be carried over to this text.
constexpr const char* kCheckHelp =
    "usage: orvenna_tree check FILE [--json] [--seed N] [--data DIR]\n"
    "\n"
    "Reads FILE as the demo does and reports every problem with a line number\n"
    "(unknown or repeated keys, bad values, rules the demo ignores, probabilities\n"
    "that are malformed or do not add up to 1), then grows the tree and reports its\n"
    "measures: the string's length at each step, segments, leaves, bounds, buffer\n"
    "sizes, the deepest nesting; for stochastic rules also the seed and the least,\n"
    "median and most segments and leaves over 9 seeds from it. Writes nothing.\n"
    "\n"
    "Options:\n"
    "  --json           the report as one JSON object (default: text); text is\n"
    "                   UTF-8, and a bound that is not a finite number is null\n";

constexpr const char* kCheckExamples =
    "\n"
    "Examples:\n"
    "  orvenna_tree check data/treeconfig.txt\n"
    "  orvenna_tree check my_tree.txt --json --data data\n"
    "  orvenna_tree check examples/stochastic_plant.txt --seed 42\n"
    "\n"
    "Exit status: 0 no problems; 1 problems (warnings); 2 bad usage or a file that\n"
    "cannot be read.\n";

// The two output forms and the .glb condition on --instanced mirror the checks at the end of
// parseOptions.
constexpr const char* kExportHelp =
    "usage: orvenna_tree export FILE OUT.obj|OUT.glb [--instanced] [--season blossom|green] [--seed N] [--data DIR]\n"
    "\n"
    "Grows the tree of FILE and writes it, in tree space, in the form OUT's\n"
    "extension names, overwriting it. The folder of OUT must exist.\n"
    "\n"
    "OUT.obj: an OBJ model, with OUT.mtl (its materials; blanks in its name\n"
    "become underscores, as readers differ on them) and the bark and leaf\n"
    "textures beside it (bark_small.jpg, and blossom.png or green_leaf_s.png,\n"
    "copied from the data folder), overwriting those too.\n"
    "\n"
    "OUT.glb: one binary glTF 2.0 file with the bark and leaf materials and both\n"
    "textures inside; the leaves are cut out by their texture's alpha and seen from\n"
    "both sides. By default every segment and leaf is placed into two meshes,\n"
    "branches and leaves (with the materials bark and leaf), which every glTF\n"
    "reader opens. --instanced writes each model once and every segment and leaf\n"
    "as an instance of it (EXT_mesh_gpu_instancing), many times smaller; only\n"
    "readers that support that extension open it. A tree whose file would pass\n"
    "glTF's 4 GiB limit is refused, with its size.\n"
    "\n"
    "Options:\n"
    "  --instanced      .glb only: instances instead of merged meshes (default: merged)\n"
    "  --season SEASON  blossom or green leaves (default blossom)\n";

// Status 130 is listed here and not in the general help, since it concerns an export stopped by
// Ctrl-C.
constexpr const char* kExportExamples =
    "\n"
    "Examples:\n"
    "  orvenna_tree export data/treeconfig.txt out/tree.obj\n"
    "  orvenna_tree export data/treeconfig.txt out/tree.glb\n"
    "  orvenna_tree export my_tree.txt out/green.glb --instanced --season green --data data\n"
    "\n"
    "Exit status: 0 written; 2 bad usage, a tree file that cannot be read or an\n"
    "output that cannot be written; 130 stopped by Ctrl-C. A failed or stopped\n"
    "export leaves nothing behind.\n";

// The default picture size repeats Options::width and Options::height, and the range repeats the
// limits in dimension.
constexpr const char* kPreviewHelp =
    "usage: orvenna_tree preview FILE OUT.png [--size WxH] [--season blossom|green] [--seed N] [--data DIR]\n"
    "\n"
    "Grows the tree of FILE and draws it with the demo's shaders on a hidden window,\n"
    "framed whole, into OUT.png, overwriting it. Needs a display (DISPLAY).\n"
    "\n"
    "Options:\n"
    "  --size WxH       the picture's size, each 1 to 8192 (default 800x800)\n"
    "  --season SEASON  blossom or green leaves (default blossom)\n";

constexpr const char* kPreviewExamples =
    "\n"
    "Examples:\n"
    "  orvenna_tree preview data/treeconfig.txt out/tree.png\n"
    "  orvenna_tree preview my_tree.txt out/green.png --size 1024x768 --season green\n"
    "\n"
    "Exit status: 0 written; 2 bad usage, a tree file that cannot be read, no GL\n"
    "context, or a picture that cannot be written.\n";

// Ends with a bare heading because view has no options beyond the shared ones, which printHelp
// prints next.
constexpr const char* kViewHelp =
    "usage: orvenna_tree view FILE [--seed N] [--data DIR]\n"
    "\n"
    "Opens a window that shows the tree of FILE as the demo draws it at midday, and\n"
    "grows it again whenever FILE is saved (a save counts once its time, size and\n"
    "contents hold still for a fifth of a second). A save that the demo could not grow as written\n"
    "(unreadable, a rejected rule line, no startingSymbol, brackets that do not\n"
    "balance) keeps the last good tree on screen. Each save's warnings are printed\n"
    "as check words them; the title shows the step, the segments, the leaves and the\n"
    "number of warnings. Needs a display (DISPLAY).\n"
    "\n"
    "Mouse: left drag turns the tree, right or middle drag moves it, the wheel zooms.\n"
    "Keys:  F or Home      frame the whole tree\n"
    "       B, G           blossom or green leaves\n"
    "       Left, [, PgDn  one rewriting step back\n"
    "       Right, ], PgUp one rewriting step on\n"
    "       End            the whole tree (every step the file asks for)\n"
    "       Escape         quit (closing the window does too)\n"
    "\n"
    "Options:\n";

constexpr const char* kViewExamples =
    "\n"
    "Examples:\n"
    "  orvenna_tree view my_tree.txt\n"
    "  orvenna_tree view examples/bush.txt --data data\n"
    "\n"
    "Exit status: 0 closed; 2 bad usage, a tree file that cannot be read at the start\n"
    "or no GL context.\n";



// A new command must be added here first: until then parseOptions refuses it, both as a command
// and as a help topic. It also needs a line in takesOption, its number of files in parseOptions
// and a branch in printHelp.
bool isCommand(std::string_view name) {
    return name == "check" || name == "export" || name == "preview" || name == "view";
}

// Lists the options whose use depends on the command; --help and -h are left out because
// parseOptions handles them earlier. An option missing from this list would skip the takesOption
// check and be accepted by every command.
bool isOption(std::string_view arg) {
    for (const std::string_view option : {"--json", "--instanced", "--season", "--size", "--seed", "--data"}) {
        if (arg == option) return true;
    }
    return false;
}

// The options each command uses beside --seed and --data, which all take; any
// other is refused rather than silently ignored.
bool takesOption(std::string_view command, std::string_view option) {
    // Answers before the command is looked at, so a new command gets both shared options without
    // further work.
    if (option == "--seed" || option == "--data") return true;
    if (command == "check") return option == "--json";
    if (command == "export") return option == "--instanced" || option == "--season";
    if (command == "preview") return option == "--size" || option == "--season";
    // This is the answer for view, which has no options of its own.
    return false;
}



// Reads one side of a picture size, or gives nothing unless the whole text is a number from 1 to
// 8192.
std::optional<int> dimension(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reaching the end of the text matters as much as a successful parse: "800px" parses as 800
    // but stops at the p and is refused. Empty text and numbers too large for an int fail through
    // ec, while "0" and "-5" parse and then fail the range.
    if (ec != std::errc{} || end != text.data() + text.size() || value < 1 || value > 8192) return std::nullopt;
    return value;
}

}  // namespace

// Writes to standard error, so a report or JSON redirected from standard output stays free of it.
int printUsage(std::string_view problem) {
    std::cerr << "orvenna_tree: " << problem << "\n" << kUsage;
    return kUsageStatus;
}

// Each text is put together as the command's own part, the shared options and then the examples.
// That order matters, because the shared options continue the list the first part leaves open.
int printHelp(std::string_view command) {
    if (command == "check") std::cout << kCheckHelp << kSharedOptions << kCheckExamples;
    else if (command == "export") std::cout << kExportHelp << kSharedOptions << kExportExamples;
    else if (command == "preview") std::cout << kPreviewHelp << kSharedOptions << kPreviewExamples;
    else if (command == "view") std::cout << kViewHelp << kSharedOptions << kViewExamples;
    else std::cout << kUsage << kHelp << kSharedOptions << kExamples;
    return 0;
}

// The dot is part of the result, so callers compare with ".obj" and not "obj": "Tree.OBJ" gives
// ".obj".
std::string lowercaseExtension(const std::string& file) {
    const std::size_t dot = file.find_last_of('.');
    std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII names can be where char is signed.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Stops at the first problem found and describes it in problem, which is left untouched on
// success. An option given twice keeps its last value.
std::optional<Options> parseOptions(int argc, char** argv, std::string& problem) {
    if (argc < 2) {
        problem = "no command";
        return std::nullopt;
    }
    Options o;
    o.command = argv[1];
    // Help in place of a command is settled before the loop, so it needs no files and looks at no
    // further options.
    if (o.command == "--help" || o.command == "-h" || o.command == "help") {
        o.help = true;
        // Just the word help takes a topic: "help export" asks for export's text, while "--help
        // export" shows the whole tool's. The empty command stands for the whole tool.
        o.command = argc > 2 && o.command == "help" ? argv[2] : "";
        if (!o.command.empty() && !isCommand(o.command)) {
            problem = "no help on " + o.command + ": the commands are check, export, preview and view";
            return std::nullopt;
        }
        return o;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Returns at once, so "export --help" works without its files and whatever follows is not
        // examined. Arguments before it have already been checked, and a mistake among them is
        // still reported.
        if ((arg == "--help" || arg == "-h") && isCommand(o.command)) {
            o.help = true;
            return o;
        }
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as a file or an option. It must be called once per option; a second call would
        // swallow another argument. Without a next argument it returns nothing and leaves i alone.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        // Checked before the option's value is read, so "check --size" is answered with the option
        // being out of place and not with its missing value. An unknown command is passed over
        // here and named after the loop.
        if (isOption(arg) && isCommand(o.command) && !takesOption(o.command, arg)) {
            problem = o.command + " does not take " + std::string(arg);
            return std::nullopt;
        }
        if (arg == "--json") {
            o.json = true;
        } else if (arg == "--instanced") {
            o.instanced = true;
        } else if (arg == "--season") {
            const auto v = value();
            // The missing value is tested first, since the comparisons read through v.
            if (!v || (*v != "blossom" && *v != "green")) {
                problem = "--season takes blossom or green";
                return std::nullopt;
            }
            o.green = *v == "green";
        } else if (arg == "--size") {
            const auto v = value();
            // A missing value is treated like one without an x, so both end in the same message
            // below.
            const std::size_t x = v ? v->find('x') : std::string_view::npos;
            const auto w = x != std::string_view::npos ? dimension(v->substr(0, x)) : std::nullopt;
            // The split is at the first x, so "800x600x2" leaves "600x2" as the height, which
            // dimension refuses. "800x" leaves an empty height and is refused as well.
            const auto h = x != std::string_view::npos ? dimension(v->substr(x + 1)) : std::nullopt;
            if (!w || !h) {
                problem = "--size takes WIDTHxHEIGHT, each 1 to 8192";
                return std::nullopt;
            }
            // Stored once both sides are valid, so a half-read size never reaches Options.
            o.width = *w;
            o.height = *h;
        } else if (arg == "--seed") {
            const auto v = value();
            // A missing value and one parseSeed refuses both leave the seed empty, so one test
            // covers them. After success an empty seed therefore means that --seed was not given,
            // which differs from a seed of 0.
            o.seed = v ? orv::parseSeed(*v) : std::nullopt;
            if (!o.seed) {
                problem = "--seed takes a whole number from 0 to 18446744073709551615";
                return std::nullopt;
            }
        } else if (arg == "--data") {
            const auto v = value();
            if (!v) {
                problem = "--data takes a folder";
                return std::nullopt;
            }
            // The argument is taken as UTF-8 and converted explicitly, as a path built straight
            // from the bytes could be read in another encoding on some platforms.
            o.data = orv::pathFromUtf8(*v);
        } else if (arg.size() > 1 && arg.front() == '-' && arg != "-") {
            // Comes after all known options, so what gets here with a leading dash is a
            // misspelling and not a file name. A lone "-" is let through as a file.
            problem = "unknown option " + std::string(arg);
            return std::nullopt;
        } else {
            // Files may stand before, between or after the options; just their order counts, with
            // the tree file first and the output second.
            o.files.emplace_back(arg);
        }
    }
    // An unknown command also gets 2 here, which has no effect because the next check returns
    // before the number is used.
    const std::size_t wanted = o.command == "check" || o.command == "view" ? 1 : 2;
    if (!isCommand(o.command)) {
        problem = "unknown command " + o.command;
        return std::nullopt;
    }
    // Besides refusing a wrong number of files, this guarantees that files[1] exists for the
    // extension checks of export.
    if (o.files.size() != wanted) {
        problem = o.command + " takes " + (wanted == 1 ? "one file" : "a tree file and an output file");
        return std::nullopt;
    }
    if (o.command == "export") {
        const std::string extension = lowercaseExtension(o.files[1]);
        if (extension != ".obj" && extension != ".glb") {
            problem = "export writes OUT.obj or OUT.glb (binary glTF), not " + o.files[1];
            return std::nullopt;
        }
        // Checked here and not in the loop, because --instanced may come before the output file
        // whose extension decides.
        if (o.instanced && extension != ".glb") {
            problem = "--instanced is for a .glb output";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace orv::treetool
