// The live view on the real driver: a tree file saved again and again while
// the view runs its frames, read back after each.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/frame_capture.h"
#include "render/offscreen_target.h"
#include "support/frame_pixels.h"
#include "support/scoped_current_path.h"
#include "support/source_paths.h"
#include "support/temp_file.h"
#include "tree_view.h"

namespace orv::treetool {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

std::string plant(const std::string& rules, int iterations) {
    return "startingSymbol=F\niterations=" + std::to_string(iterations) + "\n" + rules +
           "leaf_spawn_level=0\ntrunk_max_spawn_level=-1\n";
}

// Members are initialised in declaration order, and the view's initialiser uses file.path() and
// out, so the view has to stay last. It is then also destroyed first, while the file and the
// stream still exist.
class TreeViewTest : public testing::Test {
protected:
    void save(const std::string& contents) {
        // trunc replaces the old contents, and the temporary stream is flushed and closed at the
        // end of the statement, before the next update can look at the file.
        std::ofstream(file.path(), std::ios::binary | std::ios::trunc) << contents;
    }

    // Runs frames, as the window's loop does, until the condition holds; false after 30 s.
    template <typename Condition>
    bool runUntil(Condition done) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            // The time given to update counts from the start of this call, so it starts near zero
            // again each time runUntil is entered.
            const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            view.update(now);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    Image frame() {
        const OffscreenTarget target(kWidth, kHeight);
        view.frameWhole(static_cast<float>(kWidth) / kHeight);
        view.draw(kWidth, kHeight);
        return readFramebuffer(kWidth, kHeight);
    }

    // Pixels that are not the clear sky.
    static int treePixels(const Image& image) {
        // The corner at (0, 0) is taken as sky, which holds as long as the tree stays clear of it.
        // A pixel counts when its three channel differences add up to more than 24: 8 in each
        // channel is still sky, 9 in each is tree.
        const test::Rgb sky = test::rgbAt(image, 0, 0);
        return test::countPixels(image, 0, image.height, [&](test::Rgb p) {
            return std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 24;
        });
    }

    TempFile file{plant("F->F[+FL]F\n", 2)};
    test::ScopedCurrentPath inData{test::dataDir()};
    std::ostringstream out;
    TreeView view{file.path(), readTreeModels(test::dataDir()), out, out};
};

TEST_F(TreeViewTest, ShowsEachSaveAndKeepsTheLastGoodTreeOverABrokenOne) {
    ASSERT_TRUE(runUntil([&] { return view.live().shown() != nullptr; })) << out.str();
    const Image small = frame();
    const int smallPixels = treePixels(small);
    EXPECT_GT(smallPixels, 0);
    // Each F becomes three, so two steps give 3 * 3 = 9 segments. L is written once in the first
    // step and three times in the second, which makes 4 leaves.
    EXPECT_NE(view.title().find(" - step 2/2 - 9 segments, 4 leaves - 0 warnings"), std::string::npos)
        << view.title();

    // A bushier tree in a taller frame: the same framing fills the picture differently.
    save(plant("F->F[+FL][-FL][&FL]F\n", 3));
    // shown() can be dereferenced here because the first wait already saw it non-null. Five F per
    // F over three steps make 5 * 5 * 5 = 125 segments, a number the old tree with 9 cannot meet.
    ASSERT_TRUE(runUntil([&] { return view.live().shown()->branchMatrices.size() == 125; })) << out.str();
    const Image bushy = frame();
    EXPECT_NE(treePixels(bushy), smallPixels);
    EXPECT_NE(bushy.rgba, small.rgba);

    // A save with a bracket left open: the bushy tree stays, drawn the same.
    save(plant("F->F[+FL[-FL]F\n", 3));
    ASSERT_TRUE(runUntil([&] { return view.live().keepingLastGood(); })) << out.str();
    EXPECT_EQ(frame().rgba, bushy.rgba);
    EXPECT_NE(out.str().find("cannot be grown as written; the last good tree stays"), std::string::npos);
    EXPECT_NE(out.str().find("line 3, column 5: \"[\" in the rule for \"F\" is never closed"), std::string::npos)
        << out.str();
    EXPECT_NE(view.title().find("(showing the last good tree)"), std::string::npos) << view.title();
}

TEST_F(TreeViewTest, StepsBackAndSwitchesLeaves) {
    ASSERT_TRUE(runUntil([&] { return view.live().shown() != nullptr; })) << out.str();
    const Image whole = frame();
    view.stepBy(-2);
    // Step 0 is the starting symbol alone, one F, so one segment.
    ASSERT_TRUE(runUntil([&] { return view.live().shown()->branchMatrices.size() == 1; })) << out.str();
    EXPECT_NE(view.title().find("step 0/2"), std::string::npos) << view.title();
    EXPECT_NE(frame().rgba, whole.rgba);
    view.showWhole();
    ASSERT_TRUE(runUntil([&] { return view.live().shown()->branchMatrices.size() == 9; })) << out.str();

    const auto greenish = [](const Image& image) {
        return test::countPixels(image, 0, image.height, [](test::Rgb p) { return p.g > p.r + 20 && p.g > p.b + 20; });
    };
    const int blossomGreen = greenish(frame());
    view.showGreenLeaves(true);
    // No runUntil comes between the switch and this frame, so the leaves have to change in the
    // next draw without an update.
    EXPECT_GT(greenish(frame()), blossomGreen + 20);
}

TEST_F(TreeViewTest, ANewSaveIsFramedUnlessTheCameraWasMovedByHand) {
    ASSERT_TRUE(runUntil([&] { return view.live().shown() != nullptr; })) << out.str();
    const Vec3 small = view.camera().eye();
    save(plant("F->F[+FL][-FL][&FL]F\n", 3));
    ASSERT_TRUE(runUntil([&] { return view.live().shown()->branchMatrices.size() == 125; })) << out.str();
    const Vec3 bushy = view.camera().eye();
    EXPECT_GT(length(bushy - small), 1e-3f) << "the bushier tree is framed anew";

    view.stepBy(-1);  // a step keeps the framing
    ASSERT_TRUE(runUntil([&] { return view.live().shown()->branchMatrices.size() == 25; })) << out.str();
    EXPECT_EQ(view.camera().eye(), bushy);

    view.zoom(1.0f);
    // The zoom counts as a move by hand, so from here on a new save must leave the eye exactly
    // where it is.
    const Vec3 zoomed = view.camera().eye();
    save(plant("F->F[+FL]F\n", 2));
    ASSERT_TRUE(runUntil([&] { return view.live().shown()->branchMatrices.size() == 9; })) << out.str();
    EXPECT_EQ(view.camera().eye(), zoomed) << "the author's view stays";
}

}  // namespace
}  // namespace orv::treetool
