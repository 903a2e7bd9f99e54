// The export command: the grown tree as an OBJ model with its material, or as
// binary glTF.
#include <chrono>
#include <exception>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <system_error>

#include "gltf_export.h"
#include "obj_export.h"
#include "platform/terminal.h"
#include "platform/utf8_system.h"
#include "tree_commands.h"
#include "trees/tree_assets.h"

namespace orv::treetool {

namespace fs = std::filesystem;

namespace {

void progressBar(std::uint64_t done, std::uint64_t total) {
    constexpr int kWidth = 40;
    const int filled = total == 0 ? kWidth : static_cast<int>(done * kWidth / total);
    std::cout << "\rWriting [" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kWidth - filled), ' ') << "] "
              << (total == 0 ? 100 : done * 100 / total) << "%" << std::flush;
}

}  // namespace

int exportObj(const Options& o) {
    const fs::path data = dataFolder(o);
    const TreeModels models = readModels(data);
    GrownTree grown = growTree(o.files[0], orv::kMaxTreeStringBytes, o.seed);
    if (!grown.readable) return cannotRead(o.files[0]);
    grown.system.current = std::string();  // the string is not needed any more

    const fs::path objPath = orv::pathFromUtf8(o.files[1]);
    const fs::path folder = objPath.parent_path().empty() ? fs::path(".") : objPath.parent_path();
    const fs::path mtlPath = fs::path(objPath).replace_extension(".mtl");
    const fs::path bark = fs::path(orv::kBarkTexturePath).filename();
    const fs::path leaf = fs::path(o.green ? orv::kGreenLeafTexturePath : orv::kBlossomTexturePath).filename();

    // Each file under a name of its own, renamed when all is written: a failed
    // or stopped export leaves no half-written model under the asked-for name.
    const auto partOf = [](fs::path path) { return path += ".part"; };
    const auto removeParts = [&] {
        std::error_code ignored;
        fs::remove(partOf(objPath), ignored);
        fs::remove(partOf(mtlPath), ignored);
    };
    std::ofstream obj(partOf(objPath), std::ios::binary | std::ios::trunc);
    std::ofstream mtl(partOf(mtlPath), std::ios::binary | std::ios::trunc);
    if (!obj || !mtl) {
        obj.close();
        mtl.close();
        removeParts();
        std::cerr << "orvenna_tree: cannot write " << orv::utf8FromPath(obj ? mtlPath : objPath)
                  << " (does its folder exist?)\n";
        return 2;
    }
    writeTreeMtl(mtl, bark.string(), leaf.string());

    const bool terminal = orv::standardOutputIsTerminal();
    const ExportProgress bar = progressBar;
    const ObjCounts counts = writeTreeObj(obj, orv::utf8FromPath(mtlPath.filename()), models.branch, models.leaf,
                                          grown.branchMatrices, grown.leafMatrices, terminal ? bar : ExportProgress{});
    if (terminal) std::cout << '\n';
    obj.close();
    mtl.close();
    if (!obj || !mtl) {
        removeParts();
        std::cerr << "orvenna_tree: writing " << orv::utf8FromPath(objPath) << " failed (is the disk full?)\n";
        return 2;
    }

    std::error_code ec;
    for (const auto& [from, to] : {std::pair{data / orv::kBarkTexturePath, folder / bark},
                                   std::pair{data / (o.green ? orv::kGreenLeafTexturePath : orv::kBlossomTexturePath),
                                             folder / leaf}}) {
        if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) continue;
        if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
            removeParts();
            std::cerr << "orvenna_tree: cannot copy " << orv::utf8FromPath(from) << " to " << orv::utf8FromPath(to)
                      << ": " << ec.message() << '\n';
            return 2;
        }
    }
    for (const fs::path& path : {mtlPath, objPath}) {
        fs::rename(partOf(path), path, ec);
        if (ec) {
            removeParts();
            std::cerr << "orvenna_tree: cannot write " << orv::utf8FromPath(path) << ": " << ec.message() << '\n';
            return 2;
        }
    }
    std::cout << "Wrote " << orv::utf8FromPath(objPath) << ": " << grown.branchMatrices.size() << " segments, "
              << grown.leafMatrices.size() << " leaves, " << counts.positions << " vertices, " << counts.faces
              << " triangles; " << orv::utf8FromPath(mtlPath.filename()) << ", " << bark.string() << " and "
              << leaf.string() << " beside it.\n";
    return 0;
}

namespace {

// A texture to embed, opened, its kind known from its first bytes.
struct OpenedImage {
    std::ifstream file;
    EmbeddedImage image;
};

bool openImage(const fs::path& path, OpenedImage& opened) {
    const std::string name = orv::utf8FromPath(path);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    opened.file.open(path, std::ios::binary);
    if (ec || !opened.file) {
        std::cerr << "orvenna_tree: cannot read the texture " << name << '\n';
        return false;
    }
    char first[8] = {};
    opened.file.read(first, sizeof first);
    const std::string_view mimeType =
        imageMimeType(std::string_view(first, static_cast<std::size_t>(opened.file.gcount())));
    if (mimeType.empty()) {
        std::cerr << "orvenna_tree: the texture " << name << " is neither PNG nor JPEG, which glTF needs\n";
        return false;
    }
    opened.file.clear();
    opened.file.seekg(0);
    opened.image = {&opened.file, size, mimeType};
    return true;
}

}  // namespace

// Written under a name of its own in the same folder and renamed when whole,
// so that OUT is never a half-written file; the temporary goes on any failure.
int exportGlb(const Options& o) {
    const auto started = std::chrono::steady_clock::now();
    const fs::path data = dataFolder(o);
    const TreeModels models = readModels(data);
    GrownTree grown = growTree(o.files[0], orv::kMaxTreeStringBytes, o.seed);
    if (!grown.readable) return cannotRead(o.files[0]);
    grown.system.current = std::string();

    OpenedImage bark;
    OpenedImage leaf;
    if (!openImage(data / orv::kBarkTexturePath, bark) ||
        !openImage(data / (o.green ? orv::kGreenLeafTexturePath : orv::kBlossomTexturePath), leaf)) {
        return 2;
    }

    const fs::path outPath = orv::pathFromUtf8(o.files[1]);
    const std::string outName = orv::utf8FromPath(outPath);
    fs::path partPath = outPath;
    partPath += ".part";
    std::ofstream out(partPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "orvenna_tree: cannot write " << outName << " (does its folder exist?)\n";
        return 2;
    }
    const auto fail = [&](const std::string& why) {
        out.close();
        std::error_code ignored;
        fs::remove(partPath, ignored);
        std::cerr << "orvenna_tree: cannot write " << outName << ": " << why << '\n';
        return 2;
    };

    const GltfForm form = o.instanced ? GltfForm::instanced : GltfForm::merged;
    const bool terminal = orv::standardOutputIsTerminal();
    GlbWritten written;
    try {
        written = writeTreeGlb(out, models.branch, models.leaf, grown.branchMatrices, grown.leafMatrices, form,
                               bark.image, leaf.image, terminal ? ExportProgress(progressBar) : ExportProgress{});
    } catch (const std::exception& e) {
        if (terminal) std::cout << '\n';
        return fail(e.what());
    }
    if (terminal && written.error.empty()) std::cout << '\n';
    if (!written.error.empty()) return fail(written.error);
    out.close();
    if (!out) return fail("writing failed (is the disk full?)");
    std::error_code ec;
    fs::rename(partPath, outPath, ec);
    if (ec) return fail(ec.message());

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "Wrote " << outName << " (" << (o.instanced ? "instanced" : "merged") << "): "
              << grown.branchMatrices.size() << " segments, " << grown.leafMatrices.size() << " leaves, "
              << written.vertices << " vertices, " << written.triangles << " triangles, " << written.bytes
              << " bytes in " << std::fixed << std::setprecision(1) << seconds << " s.\n";
    return 0;
}


}  // namespace orv::treetool
