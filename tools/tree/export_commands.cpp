// The export command: the grown tree as an OBJ model with its material, or as
// binary glTF.
#include <chrono>
#include <exception>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "gltf_export.h"
#include "grown_tree.h"
#include "obj_export.h"
#include "platform/interrupt.h"
#include "platform/output_file.h"
#include "platform/terminal.h"
#include "platform/utf8_system.h"
#include "tree_commands.h"
#include "trees/tree_assets.h"

namespace orv::treetool {

namespace fs = std::filesystem;

namespace {

void progressBar(std::uint64_t done, std::uint64_t total) {
    constexpr int kWidth = 40;
    // Done 50 of 200 fills 10 of the 40 places and reads 25%. A total of zero counts as finished,
    // which also avoids dividing by zero. done must not exceed total, or the count of blanks below
    // would turn negative before its cast to an unsigned size.
    const int filled = total == 0 ? kWidth : static_cast<int>(done * kWidth / total);
    // The carriage return redraws the bar over itself and no newline follows, so the callers end
    // the line once writing is over.
    std::cout << "\rWriting [" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kWidth - filled), ' ') << "] "
              << (total == 0 ? 100 : done * 100 / total) << "%" << std::flush;
}

// Thrown from the writers' progress when Ctrl-C comes; the outputs' temporaries
// go as it unwinds.
struct Interrupted {};

constexpr int kInterruptedStatus = 130;  // as a shell reports a program ended by Ctrl-C

// The message starts with a newline because the cursor may still stand at the end of the progress
// bar.
int interrupted(const fs::path& out) {
    std::cerr << "\norvenna_tree: interrupted; nothing was written to " << orv::utf8FromPath(out) << '\n';
    return kInterruptedStatus;
}

// The writers' progress: the bar on a terminal, and a look for Ctrl-C.
ExportProgress exportProgress(bool terminal) {
    return [terminal](std::uint64_t done, std::uint64_t total) {
        // The writers call this from inside their loops, so throwing is how the export leaves them
        // early; exportObj and exportGlb both catch it around the writer call.
        if (orv::interruptRequested()) throw Interrupted{};
        if (terminal) progressBar(done, total);
    };
}

// The tree of the export's file, grown as the demo grows it; empty, with the
// exit status, when the file cannot be read or Ctrl-C came meanwhile.
std::optional<GrownTree> growForExport(const Options& o, int& status) {
    // From here Ctrl-C only asks the export to stop: it removes what it was
    // writing, and the console gets its code page back as the program ends.
    orv::catchInterrupts();
    // files[0] is the tree file to read and files[1] the model to write, here and in both export
    // functions.
    GrownTree grown = growTree(o.files[0], orv::kMaxTreeStringBytes, o.seed);
    if (!grown.readable()) {
        status = cannotRead(o.files[0]);
        return std::nullopt;
    }
    // Growing may have gone on after Ctrl-C, since the request is just recorded. Looking here ends
    // the export before an output file has been opened.
    if (orv::interruptRequested()) {
        status = interrupted(orv::pathFromUtf8(o.files[1]));
        return std::nullopt;
    }
    // A new string is assigned because clear() would keep the capacity, and the string can be very
    // long while the matrices are written.
    grown.system.current = std::string();  // the string is not needed any more
    return grown;
}

}  // namespace

int exportObj(const Options& o) {
    const fs::path data = dataFolder(o);
    const TreeModels models = readModels(data);
    int status = 0;
    const std::optional<GrownTree> grown = growForExport(o, status);
    if (!grown) return status;

    const fs::path objPath = orv::pathFromUtf8(o.files[1]);
    // A bare name such as tree.obj has no parent path; "." then lets the material and the textures
    // be joined to a folder like in the other case.
    const fs::path folder = objPath.parent_path().empty() ? fs::path(".") : objPath.parent_path();
    const std::string mtlName = mtlFileName(objPath);
    const fs::path mtlPath = folder / orv::pathFromUtf8(mtlName);
    // Just the file names are kept, because the material refers to textures that are copied beside
    // it further down.
    const fs::path bark = fs::path(orv::kBarkTexturePath).filename();
    const fs::path leaf = fs::path(o.green ? orv::kGreenLeafTexturePath : orv::kBlossomTexturePath).filename();

    // The streams below write to the temporary paths, and the final names are taken in the commit
    // loop at the end. A return before that loop leaves both uncommitted.
    orv::OutputFile objFile(objPath);
    orv::OutputFile mtlFile(mtlPath);
    ObjCounts counts;
    {
        // The streams live in a block of their own, so they are closed before the commits, and on
        // an early return before the OutputFile objects are destroyed.
        std::ofstream obj(objFile.temporaryPath(), std::ios::binary | std::ios::trunc);
        std::ofstream mtl(mtlFile.temporaryPath(), std::ios::binary | std::ios::trunc);
        if (!obj || !mtl) {
            // If obj opened, it was mtl that failed, so the path named is the one that could not
            // be opened.
            std::cerr << "orvenna_tree: cannot write " << orv::utf8FromPath(obj ? mtlPath : objPath)
                      << " (does its folder exist?)\n";
            return 2;
        }
        writeTreeMtl(mtl, bark.string(), leaf.string());
        const bool terminal = orv::standardOutputIsTerminal();
        try {
            counts = writeTreeObj(obj, mtlName, models.branch, models.leaf, grown->branchMatrices,
                                  grown->leafMatrices, exportProgress(terminal));
        } catch (const Interrupted&) {
            obj.close();
            mtl.close();
            return interrupted(objPath);
        }
        if (terminal) std::cout << '\n';
        obj.close();
        mtl.close();
        // Tested after close(), since closing flushes the last buffered bytes and a full disk may
        // show up just then.
        if (!obj || !mtl) {
            std::cerr << "orvenna_tree: writing " << orv::utf8FromPath(objPath) << " failed (is the disk full?)\n";
            return 2;
        }
    }

    std::error_code ec;
    for (const auto& [from, to] : {std::pair{data / orv::kBarkTexturePath, folder / bark},
                                   std::pair{data / (o.green ? orv::kGreenLeafTexturePath : orv::kBlossomTexturePath),
                                             folder / leaf}}) {
        // Exporting into the folder that holds the textures makes source and target the same file,
        // which copy_file refuses. An error in this test is not reported here; the copy is then
        // tried and reports its own.
        if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) continue;
        // The textures are copied before the commits, so a failed copy returns with neither the
        // material nor the model in place.
        if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
            std::cerr << "orvenna_tree: cannot copy " << orv::utf8FromPath(from) << " to " << orv::utf8FromPath(to)
                      << ": " << ec.message() << '\n';
            return 2;
        }
    }
    // The material goes first: if its commit fails, the OBJ that names it is not put in place.
    for (orv::OutputFile* file : {&mtlFile, &objFile}) {
        std::string error;
        if (!file->commit(error)) {
            std::cerr << "orvenna_tree: cannot write " << orv::utf8FromPath(file->path()) << ": " << error << '\n';
            return 2;
        }
    }
    std::cout << "Wrote " << orv::utf8FromPath(objPath) << ": " << grown->branchMatrices.size() << " segments, "
              << grown->leafMatrices.size() << " leaves, " << counts.positions << " vertices, " << counts.faces
              << " triangles; " << mtlName << ", " << bark.string() << " and " << leaf.string() << " beside it.\n";
    return 0;
}

namespace {

// A texture to embed, opened, its kind known from its first bytes.
struct OpenedImage {
    // image holds a pointer to this stream, so the object has to stay where it is and outlive the
    // writing of the glTF.
    std::ifstream file;
    EmbeddedImage image;
};

bool openImage(const fs::path& path, OpenedImage& opened) {
    const std::string name = orv::utf8FromPath(path);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    opened.file.open(path, std::ios::binary);
    // One test covers both the size query and the opening, because the embedded image needs the
    // size as well as the stream.
    if (ec || !opened.file) {
        std::cerr << "orvenna_tree: cannot read the texture " << name << '\n';
        return false;
    }
    char first[8] = {};
    opened.file.read(first, sizeof first);
    // gcount() limits the view to the bytes really read, so a file shorter than eight bytes is not
    // judged by the zeros after them.
    const std::string_view mimeType =
        imageMimeType(std::string_view(first, static_cast<std::size_t>(opened.file.gcount())));
    if (mimeType.empty()) {
        std::cerr << "orvenna_tree: the texture " << name << " is neither PNG nor JPEG, which glTF needs\n";
        return false;
    }
    // A file shorter than eight bytes leaves the stream in a failed state, in which seekg would do
    // nothing; clearing comes first. The rewind lets the writer start at the first byte.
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
    int status = 0;
    const std::optional<GrownTree> grown = growForExport(o, status);
    if (!grown) return status;

    OpenedImage bark;
    OpenedImage leaf;
    // Both textures are opened before the output, so a missing or unsuitable one ends the export
    // before a temporary is created.
    if (!openImage(data / orv::kBarkTexturePath, bark) ||
        !openImage(data / (o.green ? orv::kGreenLeafTexturePath : orv::kBlossomTexturePath), leaf)) {
        return 2;
    }

    const fs::path outPath = orv::pathFromUtf8(o.files[1]);
    const std::string outName = orv::utf8FromPath(outPath);
    // Declared before the stream, so that on every return the stream is destroyed, and with it
    // closed, before this object.
    orv::OutputFile file(outPath);
    std::ofstream out(file.temporaryPath(), std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "orvenna_tree: cannot write " << outName << " (does its folder exist?)\n";
        return 2;
    }
    // Closes the stream, reports the reason and gives the exit status, so a failure below can
    // return its result directly.
    const auto fail = [&](const std::string& why) {
        out.close();
        std::cerr << "orvenna_tree: cannot write " << outName << ": " << why << '\n';
        return 2;
    };

    const GltfForm form = o.instanced ? GltfForm::instanced : GltfForm::merged;
    const bool terminal = orv::standardOutputIsTerminal();
    GlbWritten written;
    // Writing can end badly in three ways: Ctrl-C arrives as Interrupted, other trouble as a
    // standard exception, and the rest as text in written.error. Interrupted does not derive from
    // std::exception, so it needs its own handler.
    try {
        written = writeTreeGlb(out, models.branch, models.leaf, grown->branchMatrices, grown->leafMatrices, form,
                               bark.image, leaf.image, exportProgress(terminal));
    } catch (const Interrupted&) {
        out.close();
        return interrupted(outPath);
    } catch (const std::exception& e) {
        if (terminal) std::cout << '\n';
        return fail(e.what());
    }
    if (terminal && written.error.empty()) std::cout << '\n';
    if (!written.error.empty()) return fail(written.error);
    out.close();
    // As in exportObj, the stream is tested after closing, and the commit follows only when the
    // bytes went out.
    if (!out) return fail("writing failed (is the disk full?)");
    if (std::string error; !file.commit(error)) return fail(error);

    // The time runs from the start of the command, so it includes reading the models and growing
    // the tree.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "Wrote " << outName << " (" << (o.instanced ? "instanced" : "merged") << "): "
              << grown->branchMatrices.size() << " segments, " << grown->leafMatrices.size() << " leaves, "
              << written.vertices << " vertices, " << written.triangles << " triangles, " << written.bytes
              << " bytes in " << std::fixed << std::setprecision(1) << seconds << " s.\n";
    return 0;
}

}  // namespace orv::treetool
