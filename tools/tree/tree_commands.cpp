#include "tree_commands.h"

#include <iostream>
#include <system_error>

#include "config/settings_text.h"
#include "report_writers.h"
#include "platform/program_folder.h"
#include "platform/utf8_system.h"
#include "trees/tree_assets.h"
#include "tree_preview.h"
#include "tree_view.h"

namespace orv::treetool {

namespace fs = std::filesystem;

fs::path dataFolder(const Options& o) {
    std::error_code ec;
    if (o.data) {
        const fs::path absolute = fs::absolute(*o.data, ec);  // an empty path has none
        const fs::path folder = ec ? *o.data : absolute;
        if (!fs::exists(folder / orv::kBranchModelPath, ec)) {
            std::cerr << "orvenna_tree: the demo's models are not in the folder \"" << orv::utf8FromPath(*o.data)
                      << "\"\n";
        }
        return folder;
    }
    if (fs::exists(fs::path(orv::kBranchModelPath), ec)) return fs::current_path();
    // The package keeps the tool beside the demo's files.
    if (const fs::path program = orv::programFolder();
        !program.empty() && fs::exists(program / orv::kBranchModelPath, ec)) {
        return program;
    }
    // The source tree's folder serves a program run from its build; an
    // installed copy started elsewhere finds nothing there, and says so.
    const fs::path built = orv::pathFromUtf8(ORVENNA_DATA_DIR);
    if (!fs::exists(built / orv::kBranchModelPath, ec)) {
        std::cerr << "orvenna_tree: the demo's models are not in this folder: run it in the demo's folder or give "
                     "--data DIR\n";
    }
    return built;
}

TreeModels readModels(const fs::path& data) { return readTreeModels(orv::utf8FromPath(data)); }

int cannotRead(const std::string& path) {
    std::cerr << "orvenna_tree: cannot read the tree file " << path << '\n';
    return 2;
}

int check(const Options& o) {
    const TreeReport report = checkTree(o.files[0], readModels(dataFolder(o)), orv::kMaxTreeStringBytes, o.seed);
    if (o.json) {
        writeReportJson(std::cout, report);
    } else {
        writeReportText(std::cout, report);
    }
    std::cout << std::flush;
    return report.exitStatus();
}


int preview(const Options& o) {
    const fs::path data = dataFolder(o);
    GrownTree grown = growTree(o.files[0], orv::kMaxTreeStringBytes, o.seed);
    if (!grown.readable()) return cannotRead(o.files[0]);
    const TreeReport report = reportOn(grown, readModels(data));
    grown.system.current = std::string();

    PreviewOptions options;
    options.width = o.width;
    options.height = o.height;
    options.green = o.green;
    std::error_code ec;
    const fs::path out = fs::absolute(orv::pathFromUtf8(o.files[1]), ec);
    if (ec) {
        std::cerr << "orvenna_tree: cannot write the picture \"" << o.files[1] << "\"\n";
        return 2;
    }
    options.out = orv::utf8FromPath(out);
    // The demo opens its data by relative path, from its data folder.
    fs::current_path(data, ec);
    if (ec) {
        std::cerr << "orvenna_tree: cannot enter the data folder " << orv::utf8FromPath(data) << ": " << ec.message()
                  << '\n';
        return 2;
    }
    if (!renderPreview(grown, report.world, options, std::cerr)) return 2;
    std::cout << "Wrote " << options.out << " (" << o.width << "x" << o.height << ")\n";
    return 0;
}

int view(const Options& o) {
    const fs::path data = dataFolder(o);
    // Absolute: the view reads the file again after entering the data folder.
    std::error_code ec;
    const fs::path absolute = fs::absolute(orv::pathFromUtf8(o.files[0]), ec);
    const std::string path = orv::utf8FromPath(absolute);
    if (ec || !orv::forEachLine(path, [](std::string_view) {})) return cannotRead(o.files[0]);
    const TreeModels models = readModels(data);
    fs::current_path(data, ec);  // the demo opens its data by relative path, from its data folder
    if (ec) {
        std::cerr << "orvenna_tree: cannot enter the data folder " << orv::utf8FromPath(data) << ": " << ec.message()
                  << '\n';
        return 2;
    }
    return runTreeView(path, models, o.seed, std::cout, std::cerr);
}


}  // namespace orv::treetool
