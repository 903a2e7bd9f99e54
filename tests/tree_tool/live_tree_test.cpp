// The live view's decisions on its tree file, with real files grown by the
// demo's readers and stamps made up where the moment matters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo_trees.h"
#include "grown_tree.h"
#include "live_tree.h"
#include "support/temp_file.h"

namespace orv::treetool {
namespace {

// The whole plant grows: no level limit cuts it.
std::string plant(const std::string& rules, int iterations = 3) {
    return "startingSymbol=F\niterations=" + std::to_string(iterations) + "\n" + rules +
           "leaf_spawn_level=0\ntrunk_max_spawn_level=-1\n";
}
const std::string kSmall = plant("F->F[+FL]F\n");
const std::string kLarge = plant("F->F[+FL][-FL]F\n", 4);

FileStamp stamp(long long ticks, std::uintmax_t size) {
    return {true, std::filesystem::file_time_type(std::filesystem::file_time_type::duration(ticks)), size};
}

// Polls the stamp until the live tree asks for a build, which it must within two polls.
BuildRequest settle(LiveTree& live, const FileStamp& now) {
    auto request = live.poll(now);
    if (!request) request = live.poll(now);
    EXPECT_TRUE(request.has_value());
    return request.value_or(BuildRequest{});
}

bool hasWarning(const LiveTree& live, const std::string& kind, const std::string& part) {
    for (const Warning& w : live.warnings()) {
        if (w.kind == kind && w.text.find(part) != std::string::npos) return true;
    }
    return false;
}

class LiveTreeTest : public testing::Test {
protected:
    // Writes the file, waits for the live tree to ask and offers it what it asked for.
    Offer save(const std::string& contents, long long tick) {
        std::ofstream(file.path(), std::ios::binary | std::ios::trunc) << contents;
        const FileStamp now = stamp(tick, contents.size());
        const BuildRequest request = settle(live, now);
        return live.offer(buildTree(file.path(), request, demoModels()), now);
    }

    TempFile file{""};
    LiveTree live;
};

TEST_F(LiveTreeTest, TakesEachSavedTree) {
    EXPECT_EQ(live.shown(), nullptr);
    ASSERT_EQ(save(kSmall, 1), Offer::Taken);
    const std::size_t small = live.shown()->branchMatrices.size();
    EXPECT_GT(small, 0u);
    EXPECT_GT(live.shown()->leafMatrices.size(), 0u);
    EXPECT_FALSE(live.shown()->world.empty);

    ASSERT_EQ(save(kLarge, 2), Offer::Taken);
    EXPECT_GT(live.shown()->branchMatrices.size(), small);
    EXPECT_TRUE(live.warnings().empty()) << live.warnings().front().text;
    EXPECT_FALSE(live.keepingLastGood());
}

TEST_F(LiveTreeTest, ReadsAFileOnlyOnceItsStampHoldsStill) {
    // An editor writing in steps: every poll sees another size.
    EXPECT_FALSE(live.poll(stamp(1, 10)));
    EXPECT_FALSE(live.poll(stamp(1, 20)));
    EXPECT_FALSE(live.poll(stamp(2, 35)));
    const auto request = live.poll(stamp(2, 35));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->stamp, stamp(2, 35));
    EXPECT_FALSE(live.poll(stamp(2, 35))) << "the same version is read once";

    // Written to again while it was read: the build is not taken, and the
    // file is read again once it holds still.
    std::ofstream(file.path(), std::ios::binary) << kSmall;
    EXPECT_EQ(live.offer(buildTree(file.path(), *request, demoModels()), stamp(3, 50)), Offer::Discarded);
    EXPECT_EQ(live.shown(), nullptr);
    EXPECT_FALSE(live.poll(stamp(3, 50)));
    EXPECT_TRUE(live.poll(stamp(3, 50)));
}

TEST_F(LiveTreeTest, AnOlderBuildThanTheLastRequestIsDiscarded) {
    ASSERT_EQ(save(kSmall, 1), Offer::Taken);
    std::ofstream(file.path(), std::ios::binary | std::ios::trunc) << kLarge;
    const BuildRequest older = settle(live, stamp(2, kLarge.size()));
    live.stepBy(-1);  // asked while the older build grows
    const auto newer = live.poll(stamp(2, kLarge.size()));
    ASSERT_TRUE(newer);
    EXPECT_EQ(live.offer(buildTree(file.path(), older, demoModels()), older.stamp), Offer::Discarded);
    EXPECT_EQ(live.offer(buildTree(file.path(), *newer, demoModels()), newer->stamp), Offer::Taken);
    EXPECT_EQ(live.shown()->request.step, std::optional<std::uint64_t>(2));
}

struct BrokenCase {
    const char* name;
    std::string file;
    std::string kind;
    std::string text;  // a part of the warning's text
};

TEST_F(LiveTreeTest, ABrokenSaveKeepsTheLastGoodTreeAndSaysWhy) {
    const std::vector<BrokenCase> cases{
        {"rejected rule", "startingSymbol=F\nF -> FF\n", "rejected-rule", "line 2 \"F -> FF\" has blanks"},
        {"rules without a start", "iterations=2\nF->FF\n", "builtin-tree", "no \"startingSymbol\""},
        {"empty, as a save begins", "", "builtin-tree", "no \"startingSymbol\""},
        {"unclosed bracket", plant("F->F[+FL\n"), "unbalanced-brackets", "line 3, column 5: \"[\""},
        {"stray closing bracket", plant("F->F]+FL\n"), "unbalanced-brackets", "closes no \"[\""},
    };
    long long tick = 1;
    ASSERT_EQ(save(kSmall, tick), Offer::Taken);
    const std::vector<Mat4> good = live.shown()->branchMatrices;
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(save(c.file, ++tick), Offer::KeptLastGood);
        ASSERT_NE(live.shown(), nullptr);
        EXPECT_EQ(live.shown()->branchMatrices.size(), good.size());
        EXPECT_TRUE(live.keepingLastGood());
        EXPECT_TRUE(hasWarning(live, c.kind, c.text));
        EXPECT_NE(viewTitle("tree.txt", live).find("(showing the last good tree)"), std::string::npos);
    }
    // Lesser warnings do not stop a tree from showing.
    EXPECT_EQ(save(plant("F->FX[+FL]\nunknown=1\n"), ++tick), Offer::Taken);
    EXPECT_TRUE(hasWarning(live, "unknown-key", "\"unknown\" is not a tree setting"));
    EXPECT_TRUE(hasWarning(live, "ignored-symbol", "\"X\""));
    EXPECT_FALSE(live.keepingLastGood());
}

TEST_F(LiveTreeTest, AFileThatGoesAndComesBack) {
    ASSERT_EQ(save(kSmall, 1), Offer::Taken);
    const std::string path = file.path();
    std::filesystem::remove(path);
    const FileStamp gone = stampOf(path);
    EXPECT_FALSE(gone.exists);
    const BuildRequest request = settle(live, gone);
    EXPECT_EQ(live.offer(buildTree(path, request, demoModels()), gone), Offer::KeptLastGood);
    EXPECT_TRUE(hasWarning(live, "unreadable", "cannot read the tree file " + path));
    EXPECT_NE(live.shown(), nullptr);
    EXPECT_FALSE(live.poll(gone)) << "a missing file is not read again until it is back";

    ASSERT_EQ(save(kLarge, 2), Offer::Taken);
    EXPECT_TRUE(live.warnings().empty());
}

TEST_F(LiveTreeTest, StepsFromNoRewritingToTheFilesIterations) {
    EXPECT_EQ(save(kSmall, 1), Offer::Taken);  // three steps
    const auto showStep = [&](int delta) {
        live.stepBy(delta);
        const BuildRequest request = settle(live, stamp(1, kSmall.size()));
        EXPECT_EQ(live.offer(buildTree(file.path(), request, demoModels()), request.stamp), Offer::Taken);
        return live.shown()->branchMatrices.size();
    };
    const std::size_t whole = live.shown()->branchMatrices.size();
    // F->F[+FL]F: 3 segments per segment and step.
    EXPECT_EQ(whole, 27u);
    EXPECT_EQ(showStep(-1), 9u);
    EXPECT_EQ(viewTitle("tree.txt", live), "tree.txt - step 2/3 - 9 segments, 4 leaves - 0 warnings");
    EXPECT_EQ(showStep(-5), 1u);
    EXPECT_EQ(live.step(), std::optional<std::uint64_t>(0));
    EXPECT_EQ(showStep(+1), 3u);
    EXPECT_EQ(showStep(+2), whole);
    EXPECT_EQ(live.step(), std::nullopt) << "past the last step is the whole tree";
    // The warnings are the whole tree's at every step: no rule looks unused early on.
    EXPECT_TRUE(live.warnings().empty());
}

TEST_F(LiveTreeTest, StepsThroughAParametricTree) {
    // A bud A(n) grows a segment and two buds until n reaches 0.
    const std::string parametric = "grammar=parametric\nstartingSymbol=A(3)\niterations=9\n"
                                   "A(n) : n>0 -> F(n)[+(30)A(n-1)][-(30)A(n-1)]\n"
                                   "leaf_spawn_level=0\ntrunk_max_spawn_level=-1\n";
    ASSERT_EQ(save(parametric, 1), Offer::Taken);
    EXPECT_EQ(live.shown()->branchMatrices.size(), 7u);  // 1 + 2 + 4
    EXPECT_EQ(viewTitle("tree.txt", live), "tree.txt - step 3/3 - 7 segments, 0 leaves - 0 warnings");
    live.stepBy(-1);
    const BuildRequest request = settle(live, stamp(1, parametric.size()));
    ASSERT_EQ(live.offer(buildTree(file.path(), request, demoModels()), request.stamp), Offer::Taken);
    EXPECT_EQ(live.shown()->branchMatrices.size(), 3u);
}

TEST_F(LiveTreeTest, StepsEndWhereTheStringStopsChanging) {
    // A million steps asked for; after the first, nothing is left to rewrite.
    ASSERT_EQ(save("startingSymbol=A\niterations=1000000\nA->F[+FL]F\nleaf_spawn_level=0\ntrunk_max_spawn_level=-1\n", 1), Offer::Taken);
    EXPECT_EQ(viewTitle("tree.txt", live), "tree.txt - step 1/1 - 3 segments, 1 leaf - 0 warnings");
    live.stepBy(-1);
    EXPECT_EQ(live.step(), std::optional<std::uint64_t>(0));
}

// A stochastic file's reload grows its tree once (the view shows no spread
// over seeds), and a step of a version already grown costs that step alone.
TEST_F(LiveTreeTest, AReloadGrowsTheTreeOnceAndAStepOnlyThatStep) {
    const std::string stochastic = "stochastic=1\nstartingSymbol=F\niterations=4\nF(0.5)->F[+FL]F\nF->F[-FL]F\n"
                                   "leaf_spawn_level=0\ntrunk_max_spawn_level=-1\n";
    std::ofstream(file.path(), std::ios::binary) << stochastic;
    const FileStamp now = stampOf(file.path());
    const GrownTree grown = growTree(file.path());
    const std::vector<std::uint64_t>& lengths = grown.derivation.lengths;
    ASSERT_EQ(lengths.size(), 5u);

    const TreeBuild whole = buildTree(file.path(), {now, std::nullopt}, demoModels());
    EXPECT_EQ(whole.derivedSymbols, lengths.back()) << "one growth, not one per seed";
    EXPECT_EQ(whole.branchMatrices.size(), grown.branchMatrices.size());

    const WholeTree known = wholeTreeOf(whole);
    const TreeBuild step = buildTree(file.path(), {now, std::uint64_t{2}}, demoModels(), std::nullopt, std::nullopt,
                                     &known);
    EXPECT_EQ(step.derivedSymbols, lengths[2]);
    EXPECT_EQ(step.steps, 4u);
    EXPECT_EQ(step.warnings.size(), whole.warnings.size());
    EXPECT_LT(step.branchMatrices.size(), whole.branchMatrices.size());
    // Without the whole tree known, a step grows it too, but never more.
    const TreeBuild first = buildTree(file.path(), {now, std::uint64_t{2}}, demoModels());
    EXPECT_EQ(first.derivedSymbols, lengths.back() + lengths[2]);
}

// A step past the end of a new version of the file is its whole tree: taken
// as such, and not asked for a second time.
TEST_F(LiveTreeTest, AStepClearedByAShorterFileIsNotBuiltAgain) {
    ASSERT_EQ(save(kSmall, 1), Offer::Taken);  // three steps
    live.stepBy(-1);
    const BuildRequest atTwo = settle(live, stamp(1, kSmall.size()));
    ASSERT_EQ(live.offer(buildTree(file.path(), atTwo, demoModels()), atTwo.stamp), Offer::Taken);
    const std::string oneStep = plant("F->F[+FL]F\n", 1);
    ASSERT_EQ(save(oneStep, 2), Offer::Taken);
    EXPECT_EQ(live.step(), std::nullopt);
    EXPECT_EQ(live.shown()->request.step, std::nullopt);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(live.poll(stamp(2, oneStep.size()))) << "poll " << i;
}

// A build that failed (the worker ran out of memory) keeps the last good tree
// and says why in the title; the same version is not tried again.
TEST_F(LiveTreeTest, AFailedBuildKeepsTheLastGoodTreeAndSaysWhy) {
    ASSERT_EQ(save(kSmall, 1), Offer::Taken);
    const std::size_t good = live.shown()->branchMatrices.size();
    const BuildRequest request = settle(live, stamp(2, kLarge.size()));
    TreeBuild failed;
    failed.request = request;
    failed.failure = "out of memory";
    EXPECT_EQ(live.offer(std::move(failed), request.stamp), Offer::KeptLastGood);
    EXPECT_EQ(live.shown()->branchMatrices.size(), good);
    EXPECT_TRUE(hasWarning(live, "build-failed", "growing the tree failed: out of memory"));
    EXPECT_NE(viewTitle("tree.txt", live).find("growing failed: out of memory (showing the last good tree)"),
              std::string::npos)
        << viewTitle("tree.txt", live);
    EXPECT_FALSE(live.poll(request.stamp));
}

// A save that keeps the time and the size (a coarse clock, an editor saving
// twice within one tick) is seen by its contents.
TEST(FileStamp, TellsSavesApartThatKeepTimeAndSize) {
    const TempFile file("startingSymbol=F\n");
    const FileStamp first = stampOf(file.path());
    const auto time = std::filesystem::last_write_time(file.path());
    std::ofstream(file.path(), std::ios::binary | std::ios::trunc) << "startingSymbol=G\n";
    std::filesystem::last_write_time(file.path(), time);
    const FileStamp second = stampOf(file.path());
    EXPECT_EQ(second.time, first.time);
    EXPECT_EQ(second.size, first.size);
    EXPECT_NE(second, first);
    EXPECT_EQ(stampOf(file.path()), second);
}

// A file that exists but cannot be read is asked for again less and less
// often, not on every poll forever; a change to it is looked at at once.
TEST_F(LiveTreeTest, AnUnreadableFileIsRetriedLessAndLessOften) {
    const FileStamp locked = stamp(1, 40);
    int builds = 0;
    for (int poll = 0; poll < 300; ++poll) {  // a minute at five polls a second
        if (const auto request = live.poll(locked)) {
            ++builds;
            TreeBuild unreadable;
            unreadable.request = *request;
            EXPECT_EQ(live.offer(std::move(unreadable), locked), Offer::KeptLastGood);
        }
    }
    EXPECT_GE(builds, 10);
    EXPECT_LE(builds, 20);
    const FileStamp saved = stamp(2, 40);
    EXPECT_FALSE(live.poll(saved));
    EXPECT_TRUE(live.poll(saved));
}

}  // namespace
}  // namespace orv::treetool
