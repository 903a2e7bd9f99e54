/*
 * Runs the live view of a tree file. TreeView polls the file's stamp, passes a due request to the
 * builder's worker thread, takes the finished build on the loop's thread and offers it to the live
 * tree, which decides whether it replaces the one shown. The window half below feeds input to it
 * through a ViewInput held in the window's user pointer, and redraws only when a build or an input
 * changed something. update has to run regularly, as both polling and collecting builds happen
 * there.
 */
#include "tree_view.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <utility>

#include "app/window.h"
#include "number_text.h"
#include "platform/utf8_system.h"

namespace orv::treetool {

// Members are initialised in their declared order, so path_ is filled before fileName_ and
// builder_ read it; the path argument itself has been moved from by then.
TreeView::TreeView(std::string path, TreeModels models, std::ostream& out, std::ostream& err,
                   std::function<void()> wake, std::optional<std::uint64_t> seed)
    : path_(std::move(path)),
      fileName_(utf8FromPath(pathFromUtf8(path_).filename())),
      out_(out),
      err_(err),
      builder_(path_, std::move(models), std::move(wake), seed) {}

// The poll and the finished build are independent: a call between polls still collects a build, so
// a wake from the worker is answered without waiting for the next poll.
bool TreeView::update(double now) {
    if (now - lastPoll_ >= kPollSeconds) {
        lastPoll_ = now;
        if (const auto request = live_.poll(stampOf(pathFromUtf8(path_)))) builder_.request(*request);
    }
    auto finished = builder_.take();
    if (!finished) return false;
    // A build the live tree discards changes neither the picture nor the messages; other outcomes
    // go on to report, and only a taken one replaces the drawn matrices.
    const Offer offer = live_.offer(std::move(finished->build), finished->after);
    if (offer == Offer::Discarded) return false;
    const TreeBuild* shown = live_.shown();
    if (offer == Offer::Taken) {
        // The view keeps its own copy: the live tree holds the matrices for the title and a later frame.
        tree_.grow(shown->generator, shown->branchMatrices, shown->leafMatrices);
        // A new version of the file is framed whole unless the author has
        // moved the camera; a step keeps the framing, so that the tree is seen growing.
        const bool newVersion = !reported_ || !(*reported_ == shown->request.stamp);
        // aspect_ is the one last drawn, as update has no window size of its own. reported_ still
        // holds the previous version here, because report runs afterwards.
        if (!framed_ || (newVersion && !movedByHand_)) frameWhole(aspect_);
    }
    report(offer, shown);
    return true;
}

void TreeView::report(Offer offer, const TreeBuild* shown) {
    std::vector<std::string> texts;
    for (const Warning& w : live_.warnings()) texts.push_back(w.text);
    const std::optional<FileStamp> version =
        offer == Offer::Taken ? std::optional<FileStamp>(shown->request.stamp) : std::nullopt;
    // With the warnings unchanged, going from step 3 to step 4 of one file version prints nothing,
    // because the stamp is the same. A version kept out has no stamp, so its repeat is recognised
    // by the texts alone.
    if (printedOnce_ && texts == printed_ && version == reported_) return;  // another step, or a retry
    printedOnce_ = true;
    reported_ = version;
    if (offer == Offer::Taken) {
        out_ << fileName_ << ": " << withThousands(shown->branchMatrices.size()) << " segments, "
             << withThousands(shown->leafMatrices.size()) << " leaves";
        if (shown->request.step) out_ << " at step " << *shown->request.step;
        out_ << ", " << texts.size() << (texts.size() == 1 ? " warning" : " warnings") << '\n';
    } else if (!live_.failure().empty()) {
        err_ << "orvenna_tree: " << fileName_ << ": growing the tree failed (" << live_.failure() << "); "
             << (shown ? "the last good tree stays" : "nothing to show yet") << std::endl;
        // The failure goes to err without the warning list, but the texts are still remembered so
        // that a retry ending the same way stays silent.
        printed_ = std::move(texts);
        return;
    } else {
        out_ << fileName_ << ": cannot be grown as written; "
             << (shown ? "the last good tree stays" : "nothing to show yet") << '\n';
    }
    for (const std::string& text : texts) out_ << "  " << text << '\n';
    out_ << std::flush;
    printed_ = std::move(texts);
}

// With the last poll at 10.0 and now at 10.05 this gives 0.15; after stepBy or showWhole has
// pushed lastPoll_ far into the past it gives 0.
double TreeView::secondsToPoll(double now) const { return std::max(0.0, lastPoll_ + kPollSeconds - now); }

void TreeView::orbit(float dxPixels, float dyPixels) {
    camera_.orbit(dxPixels, dyPixels);
    movedByHand_ = true;
}

void TreeView::pan(float dxPixels, float dyPixels, int viewportHeight) {
    camera_.pan(dxPixels, dyPixels, viewportHeight);
    movedByHand_ = true;
}

void TreeView::zoom(float steps) {
    camera_.zoom(steps);
    movedByHand_ = true;
}

void TreeView::draw(int width, int height) {
    // Returning here also keeps the last usable aspect_ for the next framing and avoids dividing
    // by a zero height.
    if (width <= 0 || height <= 0) return;  // minimised
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    aspect_ = aspect;
    glViewport(0, 0, width, height);
    tree_.draw(camera_.view(), camera_.projection(aspect));
}

void TreeView::stepBy(int delta) {
    live_.stepBy(delta);
    lastPoll_ = -1e30;  // ask for the step on the next update
}

void TreeView::showWhole() {
    live_.showWhole();
    lastPoll_ = -1e30;
}

void TreeView::showGreenLeaves(bool green) { tree_.showGreenLeaves(green); }

// Does nothing until a tree is shown, so framed_ stays false and the first tree taken is framed by
// update. Framing clears movedByHand_, which lets the next saved version be framed again.
void TreeView::frameWhole(float aspect) {
    if (const TreeBuild* shown = live_.shown()) {
        camera_.frame(shown->world, aspect);
        framed_ = true;
        movedByHand_ = false;
    }
}

std::string TreeView::title() const { return viewTitle(fileName_, live_); }

namespace {

constexpr int kStartWidth = 1024;
constexpr int kStartHeight = 768;

// What the window's callbacks hand the loop.
struct ViewInput {
    TreeView* view = nullptr;
    // True at first so that the loop draws a frame before any input or tree arrives.
    bool changed = true;
    bool orbiting = false;
    bool panning = false;
    double lastX = 0.0;
    double lastY = 0.0;
};

ViewInput& inputOf(GLFWwindow* window) { return *static_cast<ViewInput*>(glfwGetWindowUserPointer(window)); }

float aspectOf(GLFWwindow* window) {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

// Repeats count as presses, so holding an arrow key keeps stepping. Escape and unbound keys return
// early and ask for no redraw.
void onKey(GLFWwindow* window, int key, int, int action, int) {
    if (action == GLFW_RELEASE) return;
    ViewInput& in = inputOf(window);
    TreeView& view = *in.view;
    switch (key) {
    case GLFW_KEY_ESCAPE: glfwSetWindowShouldClose(window, GLFW_TRUE); return;
    case GLFW_KEY_F:
    case GLFW_KEY_HOME: view.frameWhole(aspectOf(window)); break;
    case GLFW_KEY_B: view.showGreenLeaves(false); break;
    case GLFW_KEY_G: view.showGreenLeaves(true); break;
    case GLFW_KEY_LEFT:
    case GLFW_KEY_LEFT_BRACKET:
    case GLFW_KEY_PAGE_DOWN: view.stepBy(-1); break;
    case GLFW_KEY_RIGHT:
    case GLFW_KEY_RIGHT_BRACKET:
    case GLFW_KEY_PAGE_UP: view.stepBy(1); break;
    case GLFW_KEY_END: view.showWhole(); break;
    default: return;
    }
    in.changed = true;
}

void onButton(GLFWwindow* window, int button, int action, int) {
    ViewInput& in = inputOf(window);
    const bool down = action == GLFW_PRESS;
    if (button == GLFW_MOUSE_BUTTON_LEFT) in.orbiting = down;
    if (button == GLFW_MOUSE_BUTTON_RIGHT || button == GLFW_MOUSE_BUTTON_MIDDLE) in.panning = down;
    // Takes the position at the click as the drag's origin, so the first movement is measured from
    // there.
    glfwGetCursorPos(window, &in.lastX, &in.lastY);
}

void onCursor(GLFWwindow* window, double x, double y) {
    ViewInput& in = inputOf(window);
    const auto dx = static_cast<float>(x - in.lastX);
    const auto dy = static_cast<float>(y - in.lastY);
    in.lastX = x;
    in.lastY = y;
    // With both kinds of button held, orbiting wins.
    if (in.orbiting) {
        in.view->orbit(dx, dy);
    } else if (in.panning) {
        int width = 0;
        int height = 0;
        glfwGetWindowSize(window, &width, &height);  // cursor positions are in screen coordinates
        in.view->pan(dx, dy, height);
    } else {
        return;
    }
    in.changed = true;
}

void onScroll(GLFWwindow* window, double, double yOffset) {
    ViewInput& in = inputOf(window);
    in.view->zoom(static_cast<float>(yOffset));
    in.changed = true;
}

void onResize(GLFWwindow* window, int, int) { inputOf(window).changed = true; }

}  // namespace

int runTreeView(const std::string& path, const TreeModels& models, std::optional<std::uint64_t> seed,
                std::ostream& out, std::ostream& err) {
    WindowState window;
    std::ostringstream why;
    const std::string name = utf8FromPath(pathFromUtf8(path).filename());
    if (!openResizableWindow(window, kStartWidth, kStartHeight, name.c_str(), why)) {
        err << "orvenna_tree: the view needs a display with an OpenGL 4.6 core context (" << why.str()
            << "): " << windowFailureHint() << '\n';
        return 2;
    }
    {
        // The worker wakes the loop when a tree is ready; GLFW allows that call from any thread.
        TreeView view(path, models, out, err, [] { glfwPostEmptyEvent(); }, seed);
        ViewInput input;
        input.view = &view;
        glfwSetWindowUserPointer(window.window, &input);
        glfwSetKeyCallback(window.window, onKey);
        glfwSetMouseButtonCallback(window.window, onButton);
        glfwSetCursorPosCallback(window.window, onCursor);
        glfwSetScrollCallback(window.window, onScroll);
        glfwSetFramebufferSizeCallback(window.window, onResize);
        std::string title;
        while (!glfwWindowShouldClose(window.window)) {
            // Asleep until something happens or the file is due for a look.
            glfwWaitEventsTimeout(std::max(view.secondsToPoll(glfwGetTime()), 0.001));
            const bool treeChanged = view.update(glfwGetTime());
            if (treeChanged || input.changed) {
                int width = 0;
                int height = 0;
                glfwGetFramebufferSize(window.window, &width, &height);
                view.draw(width, height);
                glfwSwapBuffers(window.window);
                input.changed = false;
            }
            if (std::string now = view.title(); now != title) {
                title = std::move(now);
                glfwSetWindowTitle(window.window, title.c_str());
            }
        }
        // A heavy build in flight still runs to its end; the window goes first.
        glfwHideWindow(window.window);
        // input and view end with this block, so the window stops referring to input first. The
        // view's GL objects need the context, so closeWindow waits until the block is left.
        glfwSetWindowUserPointer(window.window, nullptr);
    }
    closeWindow(window);
    return 0;
}

}  // namespace orv::treetool
