// The worker thread that grows the live view's trees: the caller never waits
// on it, and a newer request wins over an older one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "support/source_paths.h"
#include "support/temp_file.h"
#include "tree_builder.h"

namespace orv::treetool {
namespace {

using Clock = std::chrono::steady_clock;

TEST(TreeBuilder, AnswersAtOnceWhileAHeavyTreeGrowsAndTakesOnlyTheNewestRequest) {
    // The default tree one step further: some 4.6 million symbols, a while to grow.
    std::ifstream in(test::dataDir() + "/treeconfig.txt", std::ios::binary);
    std::string heavy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    heavy.replace(heavy.find("iterations=9"), 12, "iterations=10");
    const TempFile file(heavy);
    std::atomic<int> ready{0};
    TreeBuilder builder(file.path(), readTreeModels(test::dataDir()), [&] { ++ready; });

    const FileStamp now = stampOf(file.path());
    const BuildRequest older{now, std::nullopt};
    const BuildRequest newer{now, std::uint64_t{1}};
    builder.request(older);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the older one is under way
    builder.request(newer);

    std::optional<FinishedBuild> finished;
    auto slowest = Clock::duration::zero();
    const auto start = Clock::now();
    while (!finished && Clock::now() - start < std::chrono::seconds(60)) {
        const auto before = Clock::now();
        finished = builder.take();
        slowest = std::max(slowest, Clock::now() - before);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(finished);
    EXPECT_LT(slowest, std::chrono::milliseconds(50)) << "take() waited for the build";
    EXPECT_EQ(finished->build.request, newer);
    EXPECT_EQ(finished->after, now);
    // The tree after one step of the default tree's rules, whatever the file asks for in all.
    EXPECT_EQ(finished->build.steps, 10u);
    EXPECT_LT(finished->build.branchMatrices.size(), 10u);

    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(builder.take()) << "the older build is never handed over";
    EXPECT_EQ(ready.load(), 1);
}

// A build that throws, as growing a huge tree may when memory runs out, is
// handed over as failed, with why; the worker and the process go on.
TEST(TreeBuilder, ABuildThatThrowsIsHandedOverAsFailed) {
    const TempFile file("startingSymbol=F\n");
    int calls = 0;
    TreeBuilder builder(file.path(), [&](const BuildRequest& request) -> TreeBuild {
        if (++calls == 1) throw std::bad_alloc();
        TreeBuild build;
        build.request = request;
        build.readable = true;
        return build;
    });
    const auto wait = [&] {
        std::optional<FinishedBuild> finished;
        for (int i = 0; i < 2000 && !finished; ++i) {
            finished = builder.take();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return finished;
    };
    const FileStamp now = stampOf(file.path());
    builder.request({now, std::nullopt});
    const auto failed = wait();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->build.failure, "out of memory");
    EXPECT_FALSE(failed->build.readable);

    builder.request({now, std::uint64_t{0}});
    const auto next = wait();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->build.failure, "");
    EXPECT_TRUE(next->build.readable);
}

}  // namespace
}  // namespace orv::treetool
