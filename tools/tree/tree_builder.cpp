#include "tree_builder.h"

#include <utility>

#include "platform/utf8_system.h"

namespace orv::treetool {

TreeBuilder::TreeBuilder(std::string path, TreeModels models, std::function<void()> onReady,
                         std::optional<std::uint64_t> seed)
    : path_(std::move(path)),
      models_(std::move(models)),
      onReady_(std::move(onReady)),
      seed_(seed),
      worker_([this] { run(); }) {}

TreeBuilder::~TreeBuilder() {
    {
        const std::lock_guard lock(mutex_);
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
    finished_.reset();
    return taken;
}

void TreeBuilder::run() {
    for (;;) {
        BuildRequest request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            request = *pending_;
            pending_.reset();
        }
        TreeBuild build = buildTree(path_, request, models_, kMaxTreeStringBytes, seed_);
        const FileStamp after = stampOf(pathFromUtf8(path_));
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (pending_) continue;  // superseded while it grew
            finished_ = FinishedBuild{std::move(build), after};
        }
        if (onReady_) onReady_();
    }
}

}  // namespace orv::treetool
