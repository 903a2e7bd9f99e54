#include "live_tree.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "config/settings_text.h"

namespace orv::treetool {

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
    return stamp;
}

TreeBuild buildTree(const std::string& path, const BuildRequest& request, const TreeModels& models,
                    std::size_t maxBytes, std::optional<std::uint64_t> seed) {
    TreeBuild build;
    build.request = request;
    // The demo grows its built-in tree from a file it cannot read; the view
    // has nothing of the file's to show then.
    if (!forEachLine(path, [](std::string_view) {})) {
        build.warnings.push_back({"unreadable", "cannot read the tree file " + path});
        return build;
    }
    GrownTree whole = growTree(path, maxBytes, seed);
    const TreeReport report = reportOn(whole, models);
    whole.system.current = std::string();  // up to 256 MiB, not needed any more
    build.readable = report.readable;
    build.grownAsWritten = report.ownRulesGrown;
    build.steps = report.lengths.empty() ? 0 : report.lengths.size() - 1;
    build.warnings = report.warnings;
    if (!build.grownAsWritten && std::none_of(build.warnings.begin(), build.warnings.end(), [](const Warning& w) {
            return w.kind == "builtin-tree" || w.kind == "rejected-rule";
        })) {
        // Without rules the report has nothing to say; the view must say why it shows nothing new.
        build.warnings.push_back({"builtin-tree", "the file has no \"startingSymbol\" setting, so the demo "
                                                  "grows its built-in tree instead."});
    }
    if (request.step && *request.step < build.steps) {
        GrownTree partial = growTree(path, maxBytes, seed, *request.step);
        build.world = reportOn(partial, models).world;
        whole = std::move(partial);
    } else {
        build.world = report.world;
    }
    build.branchMatrices = std::move(whole.branchMatrices);
    build.leafMatrices = std::move(whole.leafMatrices);
    build.generator = std::move(whole.generator);
    return build;
}

bool showable(const TreeBuild& build) {
    return build.readable && build.grownAsWritten &&
           std::none_of(build.warnings.begin(), build.warnings.end(),
                        [](const Warning& w) { return w.kind == "unbalanced-brackets"; });
}

std::optional<BuildRequest> LiveTree::poll(const FileStamp& now) {
    if (!lastSeen_ || !(*lastSeen_ == now)) {
        lastSeen_ = now;  // still changing, or seen for the first time
        return std::nullopt;
    }
    const BuildRequest request{now, step_};
    if (asked_ && *asked_ == request) return std::nullopt;
    asked_ = request;
    return request;
}

Offer LiveTree::offer(TreeBuild build, const FileStamp& after) {
    if (!asked_ || !(build.request == *asked_)) return Offer::Discarded;
    if (!(after == build.request.stamp)) {
        asked_.reset();  // read while it was being written
        return Offer::Discarded;
    }
    const bool good = showable(build);
    warnings_ = std::move(build.warnings);
    if (!build.readable) {
        if (build.request.stamp.exists) asked_.reset();  // perhaps held by the editor's save; try again
        keepingLastGood_ = true;
        return Offer::KeptLastGood;
    }
    steps_ = build.steps;
    if (!good) {
        keepingLastGood_ = true;
        return Offer::KeptLastGood;
    }
    keepingLastGood_ = false;
    if (step_ && *step_ >= steps_) step_.reset();  // the new file has fewer steps
    shown_ = std::move(build);
    return Offer::Taken;
}

void LiveTree::stepBy(int delta) {
    if (!shown_) return;
    const std::uint64_t at = step_.value_or(steps_);
    if (delta < 0) {
        const auto back = static_cast<std::uint64_t>(-static_cast<std::int64_t>(delta));
        step_ = at > back ? at - back : 0;
    } else {
        const std::uint64_t next = at + static_cast<std::uint64_t>(delta);
        if (next >= steps_) step_.reset();
        else step_ = next;
    }
    if (step_ && *step_ >= steps_) step_.reset();
}

namespace {

std::string counted(std::uint64_t n, const char* one, const char* many) {
    return withThousands(n) + " " + (n == 1 ? one : many);
}

}  // namespace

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
    title += " - " + counted(live.warnings().size(), "warning", "warnings");
    if (live.keepingLastGood()) title += shown ? " (showing the last good tree)" : " (nothing to show)";
    return title;
}

}  // namespace orv::treetool
