#pragma once
// The live view's decisions about its tree file, apart from the window and GL:
// when the file is settled enough to read, and whether what was grown from it
// replaces the tree on screen. Pure logic; no GL, no threads.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bounds.h"
#include "render/matrix.h"
#include "tree_models.h"
#include "trees/tree_generator.h"
#include "warnings.h"

namespace orv::treetool {

// What the file looks like, enough to notice a save: its time and size, and a
// hash of its contents for a save that keeps both (a file system whose times
// are coarse, an editor that saves twice within one tick).
struct FileStamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    std::uint64_t contents = 0;  // 0 when not hashed: unreadable, or too large to hash on every poll
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Files up to this size are hashed on every poll; larger ones are told apart by
// time and size alone. Tree files are a few hundred bytes.
inline constexpr std::uintmax_t kHashedFileBytes = std::uintmax_t{1} << 20;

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
    // Growing failed (out of memory on a huge tree, for one): why. The tree on
    // screen stays.
    std::string failure;
    bool grownAsWritten = false;  // what the demo would grow from the file is the file's own tree
    // The rewriting steps of the whole tree: the file's iterations, or fewer
    // where the string stops changing or the demo's size bound stops it.
    std::uint64_t steps = 0;
    std::vector<Mat4> branchMatrices;
    std::vector<Mat4> leafMatrices;
    TreeGenerator generator{TreeGeometry{}};  // places the tree in the world
    Bounds world;                     // of the tree shown, at its step
    std::vector<Warning> warnings;    // of the whole tree, worded as check words them
    // The work the build did: the symbols of every tree string it derived.
    std::uint64_t derivedSymbols = 0;
};

// What the whole tree of one version of the file gave, which the builds of its
// earlier steps reuse rather than growing the whole tree again.
struct WholeTree {
    FileStamp stamp;
    bool grownAsWritten = false;
    std::uint64_t steps = 0;
    std::vector<Warning> warnings;
};

// What a readable build tells of its version's whole tree.
WholeTree wholeTreeOf(const TreeBuild& build);

// Grows the tree of path as the request asks, with the warnings that check
// gives on the whole tree, through the lean path: the demo's readers on the
// file read once, the derivation, the walk, the bounds and the warnings;
// nothing of check's other measurements. A step of a version whose whole tree
// is known grows that step alone. An unreadable file is not grown (the demo
// would grow its built-in tree instead). A seed, when given, replaces the
// file's; maxBytes, when given, the demo's cap on the tree string.
TreeBuild buildTree(const std::string& path, const BuildRequest& request, const TreeModels& models,
                    std::optional<std::size_t> maxBytes = std::nullopt,
                    std::optional<std::uint64_t> seed = std::nullopt, const WholeTree* known = nullptr);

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
    // discarded; an unreadable file that exists is tried again (it may be in
    // the middle of a save), after a wait that grows while it stays so; a
    // build that failed is not tried again until the file or the step changes.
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
    // Why growing the latest version failed, if it did.
    const std::string& failure() const { return failure_; }

    // An unreadable file is asked for again after this many polls at most
    // (five seconds at the view's pace), the wait doubling from one poll.
    static constexpr std::uint64_t kMostPollsBetweenRetries = 25;

private:
    std::optional<FileStamp> lastSeen_;
    std::optional<BuildRequest> asked_;
    std::optional<std::uint64_t> step_;
    std::uint64_t steps_ = 0;  // of the latest readable version of the file
    std::optional<TreeBuild> shown_;
    std::vector<Warning> warnings_;
    bool keepingLastGood_ = false;
    std::string failure_;
    std::uint64_t failedReads_ = 0;     // in a row, of a file that exists
    std::uint64_t pollsToWait_ = 0;     // before it is asked for again
};

// The window's title: the file name, the step shown of the file's steps, the
// segments and leaves on screen and the warnings of the file, e.g.
// "bush.txt - step 4/5 - 1,234 segments, 567 leaves - 2 warnings".
std::string viewTitle(const std::string& fileName, const LiveTree& live);

}  // namespace orv::treetool
