#pragma once
// Grows trees on a worker thread, so that a heavy tree keeps the view's window
// answering while the last tree stays on screen. No GL: the thread hands over
// matrices; the GL thread uploads them.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "live_tree.h"

namespace orv::treetool {

// A finished build and the file's stamp right after it, to tell whether the
// file changed while it was read.
struct FinishedBuild {
    TreeBuild build;
    FileStamp after;
};

// Grows the tree a request asks for; runs on the worker thread.
using GrowFunction = std::function<TreeBuild(const BuildRequest&)>;

class TreeBuilder {
public:
    // onReady runs on the worker thread after each finished build (the view
    // wakes its event loop with it).
    // A seed, when given, replaces the file's.
    TreeBuilder(std::string path, TreeModels models, std::function<void()> onReady = {},
                std::optional<std::uint64_t> seed = std::nullopt);
    // The same with another way to grow (tests hand in one that fails).
    TreeBuilder(std::string path, GrowFunction grow, std::function<void()> onReady = {});
    // Waits for the build in flight, if any.
    ~TreeBuilder();
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    // Starts a build once the worker is free; replaces a request not yet
    // started, and a build in flight then finishes unseen. A build that throws
    // (out of memory on a huge tree) is handed over as failed, with why.
    void request(const BuildRequest& request);
    // The latest finished build not yet taken.
    std::optional<FinishedBuild> take();

private:
    void run();

    const std::string path_;
    const GrowFunction grow_;
    const std::function<void()> onReady_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<BuildRequest> pending_;
    std::optional<FinishedBuild> finished_;
    bool stopping_ = false;
    std::thread worker_;  // last: starts once everything it uses exists
};

}  // namespace orv::treetool
