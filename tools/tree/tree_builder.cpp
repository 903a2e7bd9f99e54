/*
 * Runs tree growth on one worker thread that serves the newest request. A request goes into a
 * single pending slot, the worker grows it without holding the lock, and the result goes into a
 * single finished slot that take empties. Both slots and the stop flag are guarded by one mutex,
 * so neither requests nor results pile up.
 */
#include "tree_builder.h"

#include <exception>
#include <new>
#include <utility>

#include "platform/utf8_system.h"

namespace orv::treetool {

namespace {

// The view's way to grow: each version's whole tree is remembered, so that
// stepping through it grows only the step asked for.
GrowFunction viewGrowth(std::string path, TreeModels models, std::optional<std::uint64_t> seed) {
    // The remembered tree lives inside the function object and changes with each call. It has no
    // lock, because the worker thread alone calls it.
    return [path = std::move(path), models = std::move(models), seed,
            known = std::optional<WholeTree>()](const BuildRequest& request) mutable {
        TreeBuild build = buildTree(path, request, models, std::nullopt, seed, known ? &*known : nullptr);
        // An unreadable build leaves the former tree remembered.
        if (build.readable) known = wholeTreeOf(build);
        return build;
    };
}

}  // namespace

// The path is copied for both arguments, since moving it into one could empty it before the other
// is made.
TreeBuilder::TreeBuilder(std::string path, TreeModels models, std::function<void()> onReady,
                         std::optional<std::uint64_t> seed)
    : TreeBuilder(path, viewGrowth(path, std::move(models), seed), std::move(onReady)) {}

TreeBuilder::TreeBuilder(std::string path, GrowFunction grow, std::function<void()> onReady)
    : path_(std::move(path)), grow_(std::move(grow)), onReady_(std::move(onReady)), worker_([this] { run(); }) {}

TreeBuilder::~TreeBuilder() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void TreeBuilder::request(const BuildRequest& request) {
    {
        const std::lock_guard lock(mutex_);
        pending_ = request;
    }
    wake_.notify_one();
}

std::optional<FinishedBuild> TreeBuilder::take() {
    const std::lock_guard lock(mutex_);
    std::optional<FinishedBuild> taken = std::move(finished_);
    // Moving from an optional leaves it holding a moved-from value, so without the reset the next
    // take would return an empty shell.
    finished_.reset();
    return taken;
}

namespace {

TreeBuild failedBuild(const BuildRequest& request, std::string why) {
    TreeBuild build;
    build.request = request;
    build.failure = std::move(why);
    return build;
}

}  // namespace

void TreeBuilder::run() {
    for (;;) {
        BuildRequest request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            // Stopping wins over a waiting request, which is then dropped.
            if (stopping_) return;
            request = *pending_;
            pending_.reset();
        }
        TreeBuild build;
        try {
            build = grow_(request);
        } catch (const std::bad_alloc&) {
            build = failedBuild(request, "out of memory");
        } catch (const std::exception& e) {
            build = failedBuild(request, e.what());
        } catch (...) {
            build = failedBuild(request, "an unknown error");
        }
        const FileStamp after = stampOf(pathFromUtf8(path_));
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (pending_) continue;  // superseded while it grew
            finished_ = FinishedBuild{std::move(build), after};
        }
        // Called after the lock is released, so the callback may call take or request without
        // deadlock.
        if (onReady_) onReady_();
    }
}

}  // namespace orv::treetool
