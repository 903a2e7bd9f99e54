#pragma once
// The live view's decisions about its tree file, apart from the window and GL:
// when the file is settled enough to read, and whether what was grown from it
// replaces the tree on screen. Pure logic; no GL, no threads.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "render/matrix.h"
#include "tree_report.h"

namespace orv::treetool {

// What the file looks like from outside, enough to notice a save.
struct FileStamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of path now; a file that cannot be asked about does not exist.
FileStamp stampOf(const std::filesystem::path& path);

// A tree to grow: the file as stamped, and the rewriting step to stop at
// (none: as many as the file asks for).
struct BuildRequest {
    FileStamp stamp;
    std::optional<std::uint64_t> step;
    friend bool operator==(const BuildRequest&, const BuildRequest&) = default;
};

// The tree grown for a request, ready to upload.
struct TreeBuild {
    BuildRequest request;
    bool readable = false;
    bool grownAsWritten = false;  // what the demo would grow from the file is the file's own tree
    // The rewriting steps of the whole tree: the file's iterations, or fewer
    // where the string stops changing or the demo's size bound stops it.
    std::uint64_t steps = 0;
    std::vector<Mat4> branchMatrices;
    std::vector<Mat4> leafMatrices;
    TreeGenerator generator{TreeGeometry{}};  // places the tree in the world
    Bounds world;                     // of the whole tree, also at an earlier step
    std::vector<Warning> warnings;    // of the whole tree, worded as check words them
};

// Grows the tree of path as the request asks, with the report that check gives
// on the whole tree. An unreadable file is not grown (the demo would grow its
// built-in tree instead).
// A seed, when given, replaces the file's.
TreeBuild buildTree(const std::string& path, const BuildRequest& request, const TreeModels& models,
                    std::size_t maxBytes = kMaxTreeStringBytes, std::optional<std::uint64_t> seed = std::nullopt);

// Whether a grown tree may replace the one on screen: the demo grows this
// file's own tree, and its brackets balance.
bool showable(const TreeBuild& build);

enum class Offer {
    Taken,         // the new tree is shown
    KeptLastGood,  // the file cannot be grown as written; its warnings stand, the last good tree stays
    Discarded,     // outdated: the file or the step changed meanwhile; a new build follows
};

class LiveTree {
public:
    // One poll of the file: its stamp now. Returns the build to start, if any:
    // a file is read once its stamp is the same on two polls in a row (an
    // editor saving in steps is done), and not again until it changes or the
    // step to show does.
    std::optional<BuildRequest> poll(const FileStamp& now);

    // A finished build and the file's stamp after it. A build whose file
    // changed while it was read, or that a newer request superseded, is
    // discarded; an unreadable file that exists is tried again on the next
    // poll (it may be in the middle of a save).
    Offer offer(TreeBuild build, const FileStamp& after);

    // The step to show: none for the whole tree. Steps are clamped to the
    // whole tree's steps once a tree is known.
    void stepBy(int delta);
    void showWhole() { step_.reset(); }
    std::optional<std::uint64_t> step() const { return step_; }

    // The tree on screen (none before the first good one) and the warnings of
    // the latest version of the file, good or not.
    const TreeBuild* shown() const { return shown_ ? &*shown_ : nullptr; }
    const std::vector<Warning>& warnings() const { return warnings_; }
    // The latest version of the file could not be grown; the last good tree stays.
    bool keepingLastGood() const { return keepingLastGood_; }

private:
    std::optional<FileStamp> lastSeen_;
    std::optional<BuildRequest> asked_;
    std::optional<std::uint64_t> step_;
    std::uint64_t steps_ = 0;  // of the latest readable version of the file
    std::optional<TreeBuild> shown_;
    std::vector<Warning> warnings_;
    bool keepingLastGood_ = false;
};

// The window's title: the file name, the step shown of the file's steps, the
// segments and leaves on screen and the warnings of the file, e.g.
// "bush.txt - step 4/5 - 1,234 segments, 567 leaves - 2 warnings".
std::string viewTitle(const std::string& fileName, const LiveTree& live);

}  // namespace orv::treetool
