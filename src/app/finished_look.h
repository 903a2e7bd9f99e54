#pragma once
// What a frame adds to the scene's draws when config.txt asks for the finished
// look: several samples a pixel ("antialiasing"), resolved into the frame's
// output once it is drawn, and the tree's shadow from the sun ("shadows").
// Owns their GL objects: it must go while the context is current.
#include <iosfwd>
#include <memory>

#include "render/sun_shadow.h"

namespace orv {

class MultisampleTarget;
class ShadowMap;
struct SceneState;
struct Shader;
struct Texture;
struct Tree;

class FinishedLook {
public:
    // samples 0 draws one sample a pixel. What the driver cannot give is said
    // once on out, and the frames go on without it.
    FinishedLook(int samples, bool shadows, std::ostream& out);
    ~FinishedLook();
    FinishedLook(const FinishedLook&) = delete;
    FinishedLook& operator=(const FinishedLook&) = delete;

    // Before the frame's first draw: the frame of width × height is drawn
    // multisampled, if asked and the driver can.
    void beginFrame(int width, int height);
    // Before the receivers draw: the shadow of the scene's tree at the sun's
    // diffuse level, handed to the lights that shade the planet and the tree.
    // The map is drawn again only when the tree or its leaf texture changes.
    void prepareShadow(SceneState& state, float sunDiffuse);
    // After the frame's last draw: the picture resolved into the output.
    void endFrame();

    // Whether this frame is multisampled (the leaves then take their coverage
    // from their texture's alpha).
    bool multisampled() const { return drawing_; }
    // The map's fit to the tree, once it has been drawn.
    const ShadowView& shadowView() const { return view_; }

private:
    bool makeShadowMap();

    int samples_;
    bool shadows_;
    std::ostream& out_;
    std::unique_ptr<MultisampleTarget> target_;
    bool targetFailed_ = false;
    bool drawing_ = false;
    std::unique_ptr<ShadowMap> map_;
    std::shared_ptr<Shader> depthProgram_;
    bool mapFailed_ = false;
    // What the map shows: drawn again when either changes.
    const Tree* mapTree_ = nullptr;
    const Texture* mapLeaves_ = nullptr;
    ShadowView view_;
};

}  // namespace orv
