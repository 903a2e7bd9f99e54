/*
 * Follows a tree file as it is edited and keeps the last good tree on show. LiveTree::poll turns a
 * settled file stamp and the chosen step into a request, buildTree grows the tree for it, and
 * offer decides whether the result replaces what is shown. The stamp ties these together: it tells
 * a settled file from a changing one, a current build from a stale one, and whether the facts
 * about the whole tree can be reused. stepBy only changes the chosen step, which the next request
 * picks up.
 */
#include "live_tree.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include "config/settings_text.h"
#include "grown_tree.h"
#include "number_text.h"
#include "tree_warnings.h"
#include "trees/l_system.h"

namespace orv::treetool {

namespace {

// FNV-1a: enough to tell one save of a small file from the next.
std::uint64_t contentsHash(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::uint64_t hash = 0xcbf29ce484222325u;
    char buffer[4096];
    // The last, short read fails but still delivers bytes, so gcount keeps the loop going: 5000
    // bytes come as 4096 and then 904.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 0x100000001b3u;
        }
    }
    return in.bad() ? 0 : hash | 1;  // never 0, which means "not hashed"
}

}  // namespace

// exists is set only once both time and size were read, so a failure of either leaves a default
// stamp. Files over kHashedFileBytes are not hashed here, and buildTree then won't reuse a known
// tree for them.
FileStamp stampOf(const std::filesystem::path& path) {
    std::error_code ec;
    FileStamp stamp;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return stamp;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return stamp;
    stamp.exists = true;
    stamp.time = time;
    stamp.size = size;
    if (size <= kHashedFileBytes) stamp.contents = contentsHash(path);
    return stamp;
}

// Steps and warnings describe the fully grown tree even when the build holds an earlier step, so
// the result can serve as known for another step of the same contents.
WholeTree wholeTreeOf(const TreeBuild& build) {
    return {build.request.stamp, build.grownAsWritten, build.steps, build.warnings};
}

namespace {

// Empties grown of its matrices and generator, so warnings and bounds must be worked out first.
void takeTree(TreeBuild& build, GrownTree& grown, const Bounds& world) {
    build.world = world;
    build.branchMatrices = std::move(grown.branchMatrices);
    build.leafMatrices = std::move(grown.leafMatrices);
    build.generator = std::move(grown.generator);
}

}  // namespace

// Grows the whole tree first, because the step count and the warnings come from it, and grows a
// second time only for an earlier step. With a matching known tree the first growth is skipped.
// derivedSymbols sums the growths actually made.
TreeBuild buildTree(const std::string& path, const BuildRequest& request, const TreeModels& models,
                    std::optional<std::size_t> maxBytes, std::optional<std::uint64_t> seed, const WholeTree* known) {
    TreeBuild build;
    build.request = request;
    const std::size_t cap = maxBytes.value_or(kMaxTreeStringBytes);
    std::optional<std::string> text = readWholeTextFile(path);
    // The demo grows its built-in tree from a file it cannot read; the view
    // has nothing of the file's to show then.
    if (!text) {
        build.warnings.push_back({"unreadable", "cannot read the tree file " + path});
        return build;
    }
    build.readable = true;
    // Without a content hash, equal time and size are not enough to trust the known tree.
    if (known && known->stamp == request.stamp && known->stamp.contents != 0) {
        build.grownAsWritten = known->grownAsWritten;
        build.steps = known->steps;
        build.warnings = known->warnings;
    } else {
        GrownTree whole = growTree(path, text, cap, seed, UINT64_MAX);
        build.derivedSymbols += whole.system.current.size();
        build.grownAsWritten = whole.reading.fileRulesUsed;
        // lengths has an entry for the start as well, so 4 entries mean 3 steps.
        build.steps = whole.derivation.lengths.empty() ? 0 : whole.derivation.lengths.size() - 1;
        const PlacedBounds bounds = placedBounds(whole, models);
        build.warnings = treeWarnings(whole, bounds.treeSpace);
        if (!build.grownAsWritten &&
            std::none_of(build.warnings.begin(), build.warnings.end(), [](const Warning& w) {
                return w.kind == "builtin-tree" || w.kind == "rejected-rule";
            })) {
            // Without rules the checks have nothing to say; the view must say why it shows nothing new.
            build.warnings.push_back({"builtin-tree", "the file has no \"startingSymbol\" setting, so the demo "
                                                      "grows its built-in tree instead."});
        }
        if (!request.step || *request.step >= build.steps) {
            whole.system.current = std::string();  // up to 256 MiB, not needed any more
            takeTree(build, whole, bounds.world);
            return build;
        }
    }
    // An earlier step, or the whole tree of a version already known.
    const std::uint64_t steps = request.step && *request.step < build.steps ? *request.step : UINT64_MAX;
    // With step 2 of 5 this derives only 2 steps; without an earlier step the limit is UINT64_MAX
    // and the file's own count applies.
    GrownTree grown = growTree(path, std::move(text), cap, seed, steps);
    build.derivedSymbols += grown.system.current.size();
    grown.system.current = std::string();
    takeTree(build, grown, placedBounds(grown, models).world);
    return build;
}

bool showable(const TreeBuild& build) {
    return build.readable && build.grownAsWritten &&
           std::none_of(build.warnings.begin(), build.warnings.end(),
                        [](const Warning& w) { return w.kind == "unbalanced-brackets"; });
}

// A stamp must be the same in two successive polls before anything is requested, so a file in the
// middle of a save is left alone. After that, any retry delay is counted down, and a request equal
// to asked_ is not repeated until offer clears it.
std::optional<BuildRequest> LiveTree::poll(const FileStamp& now) {
    if (!lastSeen_ || !(*lastSeen_ == now)) {
        lastSeen_ = now;  // still changing, or seen for the first time
        // A changed file need not sit out the delay earned by failed reads of the old one.
        pollsToWait_ = 0;
        return std::nullopt;
    }
    if (pollsToWait_ > 0) {
        --pollsToWait_;
        return std::nullopt;
    }
    const BuildRequest request{now, step_};
    if (asked_ && *asked_ == request) return std::nullopt;
    asked_ = request;
    return request;
}

// Accepts only the answer to the latest request, and only if the file still has the stamp it was
// requested with. Other builds are discarded without touching the warnings or the shown tree; a
// build that arrives but can't be shown updates the warnings and leaves shown_ as it was.
Offer LiveTree::offer(TreeBuild build, const FileStamp& after) {
    if (!asked_ || !(build.request == *asked_)) return Offer::Discarded;
    if (!(after == build.request.stamp)) {
        asked_.reset();  // read while it was being written
        return Offer::Discarded;
    }
    failure_ = std::move(build.failure);
    if (!failure_.empty()) {
        // Kept asked: the same version is not grown again to fail again.
        warnings_ = {{"build-failed", "growing the tree failed: " + failure_}};
        keepingLastGood_ = true;
        return Offer::KeptLastGood;
    }
    const bool good = showable(build);
    warnings_ = std::move(build.warnings);
    if (!build.readable) {
        // A missing file stays asked, so it is not tried again until its stamp or the step
        // changes.
        if (build.request.stamp.exists) {
            // Perhaps held by the editor's save; tried again, less often the longer it lasts.
            asked_.reset();
            failedReads_ = std::min<std::uint64_t>(failedReads_ + 1, 63);
            // Waits 1, 2, 4 and so on polls after successive failures, up to the limit; the cap of
            // 63 above keeps the shift within 64 bits.
            pollsToWait_ = std::min(kMostPollsBetweenRetries, std::uint64_t{1} << (failedReads_ - 1));
        }
        keepingLastGood_ = true;
        return Offer::KeptLastGood;
    }
    failedReads_ = 0;
    steps_ = build.steps;
    if (!good) {
        keepingLastGood_ = true;
        return Offer::KeptLastGood;
    }
    keepingLastGood_ = false;
    if (step_ && *step_ >= steps_) {
        // The new file has fewer steps: the build is its whole tree already,
        // and is taken as that, not asked for again.
        step_.reset();
        // asked_ must match what poll will build from the cleared step_, or the same tree would be
        // requested again.
        build.request.step.reset();
        asked_ = build.request;
    }
    shown_ = std::move(build);
    return Offer::Taken;
}

// No step_ means the whole tree, counted as steps_. With 5 steps, going back 1 from the whole tree
// gives 4, and going forward 1 from there clears step_ again. Going back stops at 0.
void LiveTree::stepBy(int delta) {
    if (!shown_) return;
    const std::uint64_t at = step_.value_or(steps_);
    if (delta < 0) {
        // Widened before negating, since the lowest int has no positive counterpart.
        const auto back = static_cast<std::uint64_t>(-static_cast<std::int64_t>(delta));
        step_ = at > back ? at - back : 0;
    } else {
        const std::uint64_t next = at + static_cast<std::uint64_t>(delta);
        if (next >= steps_) step_.reset();
        else step_ = next;
    }
    // Catches a backward move that still lands at or past the end, as with a tree of 0 steps.
    if (step_ && *step_ >= steps_) step_.reset();
}

namespace {

std::string counted(std::uint64_t n, const char* one, const char* many) {
    return withThousands(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// The step and counts come from the shown build, while warnings and failure come from the latest
// offer, so the two can concern different versions of the file. A whole tree of 5 steps reads
// "step 5/5".
std::string viewTitle(const std::string& fileName, const LiveTree& live) {
    std::string title = fileName;
    const TreeBuild* shown = live.shown();
    if (shown) {
        title += " - step " + std::to_string(shown->request.step.value_or(shown->steps)) + "/" +
                 std::to_string(shown->steps) + " - " + counted(shown->branchMatrices.size(), "segment", "segments") +
                 ", " + counted(shown->leafMatrices.size(), "leaf", "leaves");
    } else {
        title += " - no tree yet";
    }
    if (!live.failure().empty()) {
        title += " - growing failed: " + live.failure();
    } else {
        title += " - " + counted(live.warnings().size(), "warning", "warnings");
    }
    if (live.keepingLastGood()) title += shown ? " (showing the last good tree)" : " (nothing to show)";
    return title;
}

}  // namespace orv::treetool
