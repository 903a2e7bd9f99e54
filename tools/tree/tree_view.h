#pragma once
// orvenna_tree view: a window that shows a tree file's tree as the demo draws
// it and grows it again whenever the file is saved.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "live_tree.h"
#include "orbit_camera.h"
#include "tree_builder.h"
#include "midday_tree.h"

namespace orv::treetool {

// The view without its window: the file watch, the builds on the worker
// thread, the camera and the draw. Needs the GL context current and the data
// folder as the current directory while it lives.
class TreeView {
public:
    // How often the file's stamp is looked at: a save is taken after two
    // polls that agree, so within about half a second.
    static constexpr double kPollSeconds = 0.2;

    // Messages (what each save gave, its warnings) go to out, a build that
    // failed to err. wake runs on the worker thread when a build is ready. A
    // seed, when given, replaces the file's.
    TreeView(std::string path, TreeModels models, std::ostream& out, std::ostream& err,
             std::function<void()> wake = {}, std::optional<std::uint64_t> seed = std::nullopt);

    // Polls the file if it is time (now in seconds, any steady origin) and
    // takes a finished build. True when what is shown changed.
    bool update(double now);
    // The time until the file is due for a look, for the event loop's sleep.
    double secondsToPoll(double now) const;
    // Draws into the bound framebuffer of the given size.
    void draw(int width, int height);

    // The mouse's moves of the camera (see OrbitCamera); a camera moved by
    // hand keeps its view when the file is saved again.
    void orbit(float dxPixels, float dyPixels);
    void pan(float dxPixels, float dyPixels, int viewportHeight);
    void zoom(float steps);

    void stepBy(int delta);
    void showWhole();
    void showGreenLeaves(bool green);
    // Frames the tree shown for the given aspect (width over height).
    void frameWhole(float aspect);

    const OrbitCamera& camera() const { return camera_; }
    const LiveTree& live() const { return live_; }
    std::string title() const;

private:
    void report(Offer offer, const TreeBuild* shown);

    std::string path_;
    std::string fileName_;
    std::ostream& out_;
    std::ostream& err_;
    LiveTree live_;
    MiddayTree tree_;
    OrbitCamera camera_;
    bool framed_ = false;
    bool movedByHand_ = false;  // since the last framing
    float aspect_ = 1.0f;
    double lastPoll_ = -1e30;
    // What was last printed, so that each version of the file is reported once:
    // its warnings, and the stamp of the tree taken (none: a version kept out).
    bool printedOnce_ = false;
    std::vector<std::string> printed_;
    std::optional<FileStamp> reported_;
    TreeBuilder builder_;  // last: its thread stops before the rest goes
};

// The interactive window until it is closed; the exit status. Needs a display.
int runTreeView(const std::string& path, const TreeModels& models, std::optional<std::uint64_t> seed,
                std::ostream& out, std::ostream& err);

}  // namespace orv::treetool
