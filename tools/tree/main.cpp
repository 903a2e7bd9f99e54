// orvenna_tree: checks, measures, exports and previews a tree configuration file
// with the demo's own readers, rewriting and turtle.
//
//   orvenna_tree check FILE [--json]
//   orvenna_tree export FILE OUT.obj [--season blossom|green]
//   orvenna_tree preview FILE OUT.png [--size WxH] [--season blossom|green]
//
// Every command also takes --data DIR, the demo's data folder (models, textures,
// shaders); by default the current directory if it is one, else the data folder
// of the source tree this program was built from.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "obj_export.h"
#include "platform/terminal.h"
#include "tree_preview.h"
#include "tree_report.h"
#include "trees/tree_assets.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::treetool;

constexpr int kUsageStatus = 2;

int usage(std::string_view problem) {
    std::cerr << "orvenna_tree: " << problem << "\n"
              << "usage: orvenna_tree check FILE [--json] [--data DIR]\n"
              << "       orvenna_tree export FILE OUT.obj [--season blossom|green] [--data DIR]\n"
              << "       orvenna_tree preview FILE OUT.png [--size WxH] [--season blossom|green] [--data DIR]\n";
    return kUsageStatus;
}

struct Options {
    std::string command;
    std::vector<std::string> files;
    bool json = false;
    bool green = false;
    int width = 800;
    int height = 800;
    std::optional<fs::path> data;
};

std::optional<int> dimension(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 1 || value > 8192) return std::nullopt;
    return value;
}

std::optional<Options> parse(int argc, char** argv, std::string& problem) {
    if (argc < 2) {
        problem = "no command";
        return std::nullopt;
    }
    Options o;
    o.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (arg == "--json") {
            o.json = true;
        } else if (arg == "--season") {
            const auto v = value();
            if (!v || (*v != "blossom" && *v != "green")) {
                problem = "--season takes blossom or green";
                return std::nullopt;
            }
            o.green = *v == "green";
        } else if (arg == "--size") {
            const auto v = value();
            const std::size_t x = v ? v->find('x') : std::string_view::npos;
            const auto w = x != std::string_view::npos ? dimension(v->substr(0, x)) : std::nullopt;
            const auto h = x != std::string_view::npos ? dimension(v->substr(x + 1)) : std::nullopt;
            if (!w || !h) {
                problem = "--size takes WIDTHxHEIGHT, each 1 to 8192";
                return std::nullopt;
            }
            o.width = *w;
            o.height = *h;
        } else if (arg == "--data") {
            const auto v = value();
            if (!v) {
                problem = "--data takes a folder";
                return std::nullopt;
            }
            o.data = fs::path(*v);
        } else if (arg.size() > 1 && arg.front() == '-' && arg != "-") {
            problem = "unknown option " + std::string(arg);
            return std::nullopt;
        } else {
            o.files.emplace_back(arg);
        }
    }
    const std::size_t wanted = o.command == "check" ? 1 : 2;
    if (o.command != "check" && o.command != "export" && o.command != "preview") {
        problem = "unknown command " + o.command;
        return std::nullopt;
    }
    if (o.files.size() != wanted) {
        problem = o.command + " takes " + (wanted == 1 ? "one file" : "a tree file and an output file");
        return std::nullopt;
    }
    if ((o.json && o.command != "check") || ((o.green || o.width != 800 || o.height != 800) && o.command == "check")) {
        problem = "an option that " + o.command + " does not take";
        return std::nullopt;
    }
    return o;
}

fs::path dataFolder(const Options& o) {
    if (o.data) return fs::absolute(*o.data);
    std::error_code ec;
    if (fs::exists(fs::path(orv::kBranchModelPath), ec)) return fs::current_path();
    // The source tree's folder serves a program run from its build; an
    // installed copy started elsewhere finds nothing there, and says so.
    const fs::path built(ORVENNA_DATA_DIR);
    if (!fs::exists(built / orv::kBranchModelPath, ec)) {
        std::cerr << "orvenna_tree: the demo's models are not in this folder: run it in the demo's folder or give "
                     "--data DIR\n";
    }
    return built;
}

TreeModels readModels(const fs::path& data) { return readTreeModels(data.string()); }

int cannotRead(const std::string& path) {
    std::cerr << "orvenna_tree: cannot read the tree file " << path << '\n';
    return 2;
}

int check(const Options& o) {
    const TreeReport report = checkTree(o.files[0], readModels(dataFolder(o)));
    if (o.json) {
        writeReportJson(std::cout, report);
    } else {
        writeReportText(std::cout, report);
    }
    std::cout << std::flush;
    return report.exitStatus();
}

int exportObj(const Options& o) {
    const fs::path data = dataFolder(o);
    const TreeModels models = readModels(data);
    GrownTree grown = growTree(o.files[0]);
    if (!grown.readable) return cannotRead(o.files[0]);
    grown.system.current = std::string();  // the string is not needed any more

    const fs::path objPath(o.files[1]);
    const fs::path folder = objPath.parent_path().empty() ? fs::path(".") : objPath.parent_path();
    const fs::path mtlPath = fs::path(objPath).replace_extension(".mtl");
    const fs::path bark = fs::path(orv::kBarkTexturePath).filename();
    const fs::path leaf = fs::path(o.green ? orv::kGreenLeafTexturePath : orv::kBlossomTexturePath).filename();

    std::ofstream obj(objPath, std::ios::binary | std::ios::trunc);
    std::ofstream mtl(mtlPath, std::ios::binary | std::ios::trunc);
    if (!obj || !mtl) {
        std::cerr << "orvenna_tree: cannot write " << (obj ? mtlPath : objPath).string() << '\n';
        return 2;
    }
    writeTreeMtl(mtl, bark.string(), leaf.string());

    const bool terminal = orv::standardOutputIsTerminal();
    const ExportProgress bar = [](std::uint64_t done, std::uint64_t total) {
        constexpr int kWidth = 40;
        const int filled = total == 0 ? kWidth : static_cast<int>(done * kWidth / total);
        std::cout << "\rWriting [" << std::string(static_cast<std::size_t>(filled), '#')
                  << std::string(static_cast<std::size_t>(kWidth - filled), ' ') << "] "
                  << (total == 0 ? 100 : done * 100 / total) << "%" << std::flush;
    };
    const ObjCounts counts = writeTreeObj(obj, mtlPath.filename().string(), models.branch, models.leaf,
                                          grown.branchMatrices, grown.leafMatrices, terminal ? bar : ExportProgress{});
    if (terminal) std::cout << '\n';
    obj.close();
    mtl.close();
    if (!obj || !mtl) {
        std::cerr << "orvenna_tree: writing " << objPath.string() << " failed\n";
        return 2;
    }

    std::error_code ec;
    for (const auto& [from, to] : {std::pair{data / orv::kBarkTexturePath, folder / bark},
                                   std::pair{data / (o.green ? orv::kGreenLeafTexturePath : orv::kBlossomTexturePath),
                                             folder / leaf}}) {
        if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) continue;
        if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
            std::cerr << "orvenna_tree: cannot copy " << from.string() << " to " << to.string() << ": "
                      << ec.message() << '\n';
            return 2;
        }
    }
    std::cout << "Wrote " << objPath.string() << ": " << grown.branchMatrices.size() << " segments, "
              << grown.leafMatrices.size() << " leaves, " << counts.positions << " vertices, " << counts.faces
              << " triangles; " << mtlPath.filename().string() << ", " << bark.string() << " and " << leaf.string()
              << " beside it.\n";
    return 0;
}

int preview(const Options& o) {
    const fs::path data = dataFolder(o);
    GrownTree grown = growTree(o.files[0]);
    if (!grown.readable) return cannotRead(o.files[0]);
    const TreeReport report = reportOn(grown, readModels(data));
    grown.system.current = std::string();

    PreviewOptions options;
    options.width = o.width;
    options.height = o.height;
    options.green = o.green;
    options.out = fs::absolute(o.files[1]).string();
    // The demo opens its data by relative path, from its data folder.
    std::error_code ec;
    fs::current_path(data, ec);
    if (ec) {
        std::cerr << "orvenna_tree: cannot enter the data folder " << data.string() << ": " << ec.message() << '\n';
        return 2;
    }
    if (!renderPreview(grown, report.world, options, std::cerr)) return 2;
    std::cout << "Wrote " << options.out << " (" << o.width << "x" << o.height << ")\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string problem;
    const auto options = parse(argc, argv, problem);
    if (!options) return usage(problem);
    if (options->command == "check") return check(*options);
    if (options->command == "export") return exportObj(*options);
    return preview(*options);
}
