// The tree's scene build and its two instanced passes, on the real driver.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "config/config.h"
#include "render/light.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/scene_setup.h"
#include "render/shader.h"
#include "render/texture.h"
#include "support/demo_scene.h"
#include "support/gl_test_environment.h"
#include "support/maths_matchers.h"
#include "support/scoped_current_path.h"
#include "trees/tree.h"
#include "trees/tree_scene.h"
#include "trees/tree_string.h"
#include "render/offscreen_target.h"
#include "support/source_paths.h"

namespace orv {
namespace {

constexpr float kPi = 3.14159265f;

// Reads the value back from the driver, so a test sees what the draw really uploaded. The program
// need not be current. The name must be an active uniform: for location -1 GL raises an error and
// writes nothing into the matrix.
Mat4 matrixUniform(GLuint program, const char* name) {
    Mat4 m;
    glGetUniformfv(program, glGetUniformLocation(program, name), m.m.data());
    return m;
}

// Same read-back for a vec3. The array starts at zero, so a query that writes nothing yields (0,
// 0, 0).
Vec3 vec3Uniform(GLuint program, const char* name) {
    float v[3] = {};
    glGetUniformfv(program, glGetUniformLocation(program, name), v);
    return {v[0], v[1], v[2]};
}

// The value starts at -1, so a query that fails cannot be mistaken for 0, which several tests
// expect as "nothing bound".
GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

Mat4 translation(Vec3 v) { return translate(Mat4::identity(), v); }

// Runs the tree scene build from the data folder, as start-up does, on the given
// tree string, with the fireworks lights dark as before the finale.
class TreeSceneTest : public testing::Test {
protected:
    void SetUp() override { build(""); }

    // SetUp calls this before each test, and a test may call it again with its own symbols, so it
    // first releases the previous scene. The input travels through the global treeString, and
    // whatever the build prints ends up in log, replacing the text of an earlier build.
    void build(const std::string& symbols) {
        scene.release();
        // The build opens its files by relative paths such as ./shaders and ./models, so the
        // working directory must be the data folder until buildTreeScene returns.
        const test::ScopedCurrentPath inData(orv::test::dataDir());
        treeString = ModuleString{symbols, {}, {}};
        testing::internal::CaptureStdout();
        buildLights(scene);
        buildTreeScene(scene);
        log = testing::internal::GetCapturedStdout();
        // treeString is global and would otherwise carry these symbols on after the build.
        treeString.clear();
        for (const auto& light : {scene.fireworksLight1, scene.fireworksLight2}) {
            light->diffuse = light->specular = {0, 0, 0};
        }
        // Shares ownership with the scene, so a test can alter the very tree that the scene draws.
        tree = scene.mainTree;
    }

    // The fixture's own reference goes first, so that it does not keep the tree alive past
    // scene.release(). The GL calls then undo state that the draws leave switched on, because the
    // context outlives the test.
    void TearDown() override {
        tree.reset();
        scene.release();
        glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // The tree at the origin, unturned and unscaled: tree space is world space.
    void placeInWorldUnits() {
        tree->position = {0, 0, 0};
        tree->rotation = {0, 0, 0};
        tree->scale = {1, 1, 1};
    }

    // Triangles of one instance of each mesh.
    GLuint branchTriangles() const { return static_cast<GLuint>(tree->mesh->indexCount / 3); }
    GLuint leafTriangles() const { return static_cast<GLuint>(tree->leafMesh->indexCount / 3); }

    std::string log;
    std::shared_ptr<Tree> tree;
};

// The log is compared as one exact string, so an extra message or a changed loading order fails
// here. "F[&F]F" holds three F symbols and gives three branch matrices; it has nothing that grows
// a leaf.
TEST_F(TreeSceneTest, BuildLoadsEverythingInOrderAndGrowsTheTree) {
    build("F[&F]F");
    EXPECT_EQ(log,
              "Compiling shader: ./shaders/general_instanced_shader.vert\n"
              "Compiling shader: ./shaders/general_alpha_shader.frag\n"
              "Creating program\n"
              "Compiling shader: ./shaders/general_instanced_shader.vert\n"
              "Compiling shader: ./shaders/general_shader.frag\n"
              "Creating program\n"
              "Loading .obj file from: ./models/tree.obj\n"
              "Loading .obj file from: ./models/leaf.obj\n"
              "Loading tree config.\n");
    for (const auto& shader : {scene.leafShader, scene.branchShader}) {
        // Starts as GL_FALSE so that a query that writes nothing counts as not linked.
        GLint linked = GL_FALSE;
        glGetProgramiv(shader->program.get(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
    }

    const Tree& t = *scene.mainTree;
    EXPECT_EQ(t.position, (Vec3{0, 18.7f, 0}));
    EXPECT_EQ(t.rotation, (Vec3{0, 180, 0}));
    EXPECT_EQ(t.scale, (Vec3{0.05f, 0.05f, 0.05f}));
    EXPECT_EQ(t.branchMatrices.size(), 3u);
    EXPECT_TRUE(t.leafMatrices.empty());
    EXPECT_EQ(t.shader, scene.branchShader);
    EXPECT_EQ(t.leafShader, scene.leafShader);
    EXPECT_EQ(t.leafMaterial, scene.leafMaterial);
    EXPECT_GT(t.mesh->indexCount, 0u);
    EXPECT_GT(t.leafMesh->indexCount, 0u);

    struct Expected {
        const Material& material;
        Vec3 ambient;
        GLint width, height;
    };
    for (const Expected& e : {Expected{*t.material, {0.2f, 0.2f, 0.2f}, 256, 512},
                              Expected{*t.leafMaterial, {0.4f, 0.4f, 0.4f}, 128, 128}}) {
        EXPECT_EQ(e.material.ambient, e.ambient);
        EXPECT_EQ(e.material.diffuse, (Vec3{1, 1, 1}));
        EXPECT_EQ(e.material.specular, (Vec3{0.01f, 0.01f, 0.01f}));
        EXPECT_EQ(e.material.shininess, 20.0f);
        // An ASSERT rather than an EXPECT, because the lines below dereference the texture.
        ASSERT_TRUE(e.material.texture);
        // Level 0 of a texture that never received an image reports size 0, so a failed load shows
        // up as 0 instead of, say, 256 by 512 for the bark.
        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, e.material.texture->texture.get());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, e.width) << "texture file missing or not decoded";
        EXPECT_EQ(height, e.height);
    }
}

// Counts the triangles the driver generates during one draw. That count is taken before clipping
// and culling, so identity matrices will do and it does not matter what would be visible. Two
// segments and seven leaves must give 2 * branchTriangles() + 7 * leafTriangles().
TEST_F(TreeSceneTest, EachPassDrawsOneInstancePerMatrix) {
    struct Case {
        std::size_t branches, leaves;
    };
    GLuint query = 0;
    glGenQueries(1, &query);
    // The cases cover both lists empty, each list empty on its own, and both filled with different
    // counts, so passes that swapped their lists would be noticed.
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{0, 5}, Case{2, 7}}) {
        SCOPED_TRACE(testing::Message() << c.branches << " segments, " << c.leaves << " leaves");
        tree->branchMatrices.assign(c.branches, Mat4::identity());
        tree->leafMatrices.assign(c.leaves, Mat4::identity());
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        tree->draw(Mat4::identity(), Mat4::identity(), scene.sceneLights);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint primitives = 0;
        // Asking for GL_QUERY_RESULT waits until the GPU has finished the query, so the count is
        // final.
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        EXPECT_EQ(primitives, c.branches * branchTriangles() + c.leaves * leafTriangles());
    }
    glDeleteQueries(1, &query);
}

TEST_F(TreeSceneTest, DrawSetsBothProgramsAndLeavesTheDocumentedState) {
    tree->branchMatrices.assign(2, Mat4::identity());
    tree->leafMatrices.assign(3, Mat4::identity());
    const Mat4 view = lookAt({0, 20, 5}, {0, 0, -1}, {0, 1, 0});
    const Mat4 projection = perspective(0.8f, 1.5f, 0.1f, 100.0f);
    // Clears the current program and the depth test beforehand, so the checks below can pass only
    // if draw() sets them itself.
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);

    tree->draw(view, projection, scene.sceneLights);

    struct Pass {
        GLuint program;
        const Material& material;
    };
    // Uniforms belong to a program, so each pass has to upload its own full set. The ambient
    // colours differ (0.2 for the bark, 0.4 for the leaves), which exposes a pass that uses the
    // other's material.
    for (const Pass& pass : {Pass{scene.branchShader->program.get(), *tree->material},
                             Pass{scene.leafShader->program.get(), *tree->leafMaterial}}) {
        EXPECT_EQ(matrixUniform(pass.program, "ModelMatrix"), tree->modelMatrix());
        EXPECT_EQ(matrixUniform(pass.program, "ViewMatrix"), view);
        EXPECT_EQ(matrixUniform(pass.program, "ProjectionMatrix"), projection);
        EXPECT_EQ(matrixUniform(pass.program, "NormalMatrix"), tree->normalMatrix());
        EXPECT_EQ(vec3Uniform(pass.program, "material.ambient"), pass.material.ambient);
        EXPECT_EQ(vec3Uniform(pass.program, "light_group[0].position"), scene.sunLight->position);
    }

    // The leaf pass runs second, so its program is the one left current.
    EXPECT_EQ(static_cast<GLuint>(integer(GL_CURRENT_PROGRAM)), scene.leafShader->program.get());
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    // Culling serves the branch pass; it has to be off again for the leaves, which show both
    // sides.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // The leaves' texture is the last one bound on unit 0.
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D)), tree->leafMaterial->texture->texture.get());
    // The storage buffers are gone: deleting a buffer clears its indexed binding.
    EXPECT_EQ(integer(GL_SHADER_STORAGE_BUFFER_BINDING), 0);
    // Starts at -1 so that an unanswered query is not taken for an empty binding point.
    GLint indexed = -1;
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 3, &indexed);
    EXPECT_EQ(indexed, 0);
}

// A mesh whose file does not exist stands in for both models. The draw must get through without a
// GL error and still upload the matrices to both programs.
TEST_F(TreeSceneTest, MissingModelsDrawNothingButStillGetTheirUniforms) {
    // Captured and dropped, to keep the loader's output for the missing file out of the test log.
    testing::internal::CaptureStdout();
    auto missing = std::make_shared<Mesh>("/nonexistent/model.obj");
    testing::internal::GetCapturedStdout();
    tree->mesh = missing;
    tree->leafMesh = missing;
    tree->branchMatrices.assign(2, Mat4::identity());
    tree->leafMatrices.assign(2, Mat4::identity());
    // Differs from the position the build gave, so the matrix read back below must come from this
    // draw.
    tree->position = {1, 2, 3};
    tree->draw(Mat4::identity(), Mat4::identity(), scene.sceneLights);  // any GL error fails the test
    for (const GLuint program : {scene.branchShader->program.get(), scene.leafShader->program.get()}) {
        EXPECT_EQ(matrixUniform(program, "ModelMatrix"), tree->modelMatrix());
    }
}

// --- What the passes put on screen ------------------------------------------

constexpr int kSize = 128;
constexpr float kFov = 45.0f * kDegreesToRadians;

// Holds the pixels of one render. Rows run bottom-up, as glReadPixels delivers them: pixel (10, 2)
// starts at byte (2 * 128 + 10) * 4 = 1064. Coordinates are not range-checked, so callers must
// stay within 0 to 127.
struct Frame {
    std::vector<unsigned char> rgba;
    std::vector<float> depth;
    const unsigned char* at(int x, int y) const { return &rgba[static_cast<std::size_t>((y * kSize + x) * 4)]; }
    // Depth is cleared to 1.0, so a smaller value means that a fragment wrote depth here. This
    // also recognises a surface that was shaded black.
    bool drawn(int x, int y) const { return depth[static_cast<std::size_t>(y * kSize + x)] < 1.0f; }
    // The weights add up to 1, so the result stays on the 0 to 255 scale of the channels.
    float luminance(int x, int y) const { return 0.3f * at(x, y)[0] + 0.59f * at(x, y)[1] + 0.11f * at(x, y)[2]; }
};

// front is a viewing direction and not a point to look at: an eye at z = -5 facing the origin has
// front (0, 0, 1).
struct Eye {
    Vec3 position, front, up;
    Mat4 view() const { return lookAt(position, front, up); }
};

// Shared by render() and pixelOf(), which must agree for the pixel lookups to hit. The aspect of 1
// matches the square target, and the near plane of 0.01 allows the eye to stand very close to a
// surface.
Mat4 projection() { return perspective(kFov, 1.0f, 0.01f, 100.0f); }

// Draws the tree alone into a fresh offscreen target and copies colour and depth out. The target
// is destroyed on return, so both reads must happen before then; the Frame owns its copies.
Frame render(Tree& tree, const Eye& eye) {
    const OffscreenTarget target(kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LESS);
    tree.draw(eye.view(), projection(), scene.sceneLights);

    Frame frame{std::vector<unsigned char>(kSize * kSize * 4), std::vector<float>(kSize * kSize)};
    // Rows are packed without padding, which the index arithmetic in Frame relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, frame.depth.data());

    return frame;
}

// The pixel a world point lands on.
std::pair<int, int> pixelOf(const Eye& eye, Vec3 world) {
    const Mat4 clip = product(projection(), eye.view());
    // This is the fourth row of the clip transform; clip takes the column first. Dividing by w
    // gives coordinates from -1 to 1, so 0 maps to pixel 64 and 1 to 128, one past the last. The
    // point must therefore lie in front of the eye and inside the view.
    const float w = clip(0, 3) * world.x + clip(1, 3) * world.y + clip(2, 3) * world.z + clip(3, 3);
    const Vec3 ndc = (1.0f / w) * transformPoint(clip, world);
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kSize), static_cast<int>((ndc.y * 0.5f + 0.5f) * kSize)};
}

TEST_F(TreeSceneTest, InstancesLandAtProjectionViewModelInstancePosition) {
    // The demo's placement: tree-space (2, 0, 0) lands at (−0.1, 18.7, 0) after
    // the half turn and the scale 0.05. Two small leaves, each drawn by its own
    // instance matrix, must appear where that transform puts them, not mirrored.
    tree->position = {0, 18.7f, 0};
    tree->scale = {0.05f, 0.05f, 0.05f};
    const Mat4 small = scale(Mat4::identity(), {0.5f, 0.5f, 0.5f});
    // The shrink applies first and the shift second, so the stems stay at exactly (2, 0, 0) and
    // (-2, 2, 0). In the opposite order the shift would be halved as well.
    tree->leafMatrices = {translation({2, 0, 0}) * small, translation({-2, 2, 0}) * small};
    for (const auto& [treeSpace, world] :
         {std::pair{Vec3{2, 0, 0}, Vec3{-0.1f, 18.7f, 0}}, {Vec3{-2, 2, 0}, Vec3{0.1f, 18.8f, 0}}}) {
        const Vec3 placed = transformPoint(tree->modelMatrix(), treeSpace);
        EXPECT_TRUE(test::near(placed, world));
    }

    // Half a unit away, the view reaches about 0.207 to each side, so the leaf at x = 0.1 falls
    // near column 94 and its mirror point near column 33.
    const Eye eye{{0, 18.75f, 0.5f}, {0, 0, -1}, {0, 1, 0}};
    const Frame frame = render(*tree, eye);
    // Leaf centres: half a leaf (0.25 tree units) up from each stem.
    for (const Vec3 world : {Vec3{-0.1f, 18.7125f, 0}, Vec3{0.1f, 18.8125f, 0}}) {
        const auto [x, y] = pixelOf(eye, world);
        EXPECT_TRUE(frame.drawn(x, y)) << "leaf at " << world.x << "," << world.y;
        // The two leaves hang at different heights, so neither covers the other's mirror point and
        // a hit here really means a mirrored transform.
        const auto [mx, my] = pixelOf(eye, {-world.x, world.y, world.z});
        EXPECT_FALSE(frame.drawn(mx, my)) << "mirror image of the leaf at " << world.x << "," << world.y;
    }
}

TEST_F(TreeSceneTest, BranchesCullTheirBackFacesLeavesShowBoth) {
    placeInWorldUnits();
    const Eye front{{0, 1, 5}, {0, 0, -1}, {0, 1, 0}};
    const Eye back{{0, 1, -5}, {0, 0, 1}, {0, 1, 0}};
    // The centre pixel lies on the eye's line of sight. With the eye at height 1, that line meets
    // a leaf two units tall at its middle.
    const int c = kSize / 2;

    // A segment wide enough to hold the eye: from outside its wall shows, from
    // inside only back faces face the eye.
    tree->branchMatrices = {scale(Mat4::identity(), {4, 1, 4})};
    EXPECT_TRUE(render(*tree, {{0, 1, 20}, {0, 0, -1}, {0, 1, 0}}).drawn(c, c)) << "segment from outside";
    EXPECT_FALSE(render(*tree, {{0, 1, 0}, {0, 0, -1}, {0, 1, 0}}).drawn(c, c)) << "segment from inside";

    // A leaf (2 units tall, stem at the origin) from its front and from behind.
    tree->branchMatrices.clear();
    tree->leafMatrices = {scale(Mat4::identity(), {2, 2, 2})};
    tree->leafMaterial->texture = nullptr;  // opaque everywhere
    EXPECT_TRUE(render(*tree, front).drawn(c, c)) << "leaf front";
    EXPECT_TRUE(render(*tree, back).drawn(c, c)) << "leaf back";
}

TEST_F(TreeSceneTest, LeafNormalsFollowTheInstanceAndBothSidesAreLit) {
    // The sun stands nearly overhead. A leaf laid flat by its instance matrix
    // faces it whichever side is up; an upright leaf takes it edge-on.
    placeInWorldUnits();
    tree->leafMaterial->texture = nullptr;
    // Looking straight down, the view direction is parallel to the y axis, so the up vector has to
    // be another axis or the view matrix would degenerate.
    const auto above = [](Vec3 centre) { return Eye{centre + Vec3{0, 5, 0}, {0, -1, 0}, {0, 0, -1}}; };
    const auto side = [](Vec3 centre) { return Eye{centre + Vec3{0, 0, 5}, {0, 0, -1}, {0, 1, 0}}; };
    // Replaces the leaf list with a single instance and returns the brightness at the pixel of the
    // given centre, so each call measures one leaf on its own.
    const auto litAt = [&](Mat4 instance, const Eye& eye, Vec3 centre) {
        tree->leafMatrices = {instance};
        const Frame frame = render(*tree, eye);
        const auto [x, y] = pixelOf(eye, centre);
        EXPECT_TRUE(frame.drawn(x, y));
        return frame.luminance(x, y);
    };
    const Mat4 big = scale(Mat4::identity(), {2, 2, 2});
    // Laid flat, the leaf reaches from its stem toward −z (face up) or +z (face down).
    const float faceUp = litAt(rotate(Mat4::identity(), -kPi / 2, {1, 0, 0}) * big, above({0, 0, -1}), {0, 0, -1});
    // A quarter turn about x carries the leaf's centre from (0, 1, 0) to (0, 0, 1). The eye above
    // now sees the other side, which must come out as bright as the first.
    const float faceDown = litAt(rotate(Mat4::identity(), kPi / 2, {1, 0, 0}) * big, above({0, 0, 1}), {0, 0, 1});
    const float upright = litAt(big, side({0, 1, 0}), {0, 1, 0});
    EXPECT_GT(faceUp, 150.0f);
    // The tolerances are relative: if the face-up leaf measures 200, the face-down one may differ
    // by 10 and the upright one must stay below 120.
    EXPECT_NEAR(faceDown, faceUp, 0.05f * faceUp);
    EXPECT_LT(upright, 0.6f * faceUp);
}

TEST_F(TreeSceneTest, ALeafShowsItsTextureSquareAndNothingBeyond) {
    // The leaf's triangle reaches past the unit square its texture lies on;
    // nothing of even an opaque leaf shows outside that square.
    placeInWorldUnits();
    // At this scale the square spans x from -1 to 1 and y from 0 to 2. The probes inside keep 0.1
    // from its edges, about two and a half pixels from this eye, so rounding cannot push them
    // over.
    tree->leafMatrices = {scale(Mat4::identity(), {2, 2, 2})};
    tree->leafMaterial->texture = nullptr;  // opaque everywhere
    const Eye eye{{0, 1.5f, 6}, {0, 0, -1}, {0, 1, 0}};
    const Frame frame = render(*tree, eye);
    for (const Vec3 inside : {Vec3{0, 1, 0}, Vec3{-0.9f, 0.1f, 0}, Vec3{0.9f, 0.1f, 0}, Vec3{0, 1.9f, 0}}) {
        const auto [x, y] = pixelOf(eye, inside);
        EXPECT_TRUE(frame.drawn(x, y)) << inside.x << "," << inside.y;
    }
    // On the triangle, off the square: beside the stem and above the top.
    for (const Vec3 beyond : {Vec3{-1.3f, 0.1f, 0}, Vec3{1.3f, 0.1f, 0}, Vec3{0, 2.3f, 0}}) {
        const auto [x, y] = pixelOf(eye, beyond);
        EXPECT_FALSE(frame.drawn(x, y)) << beyond.x << "," << beyond.y;
    }
}

// Keeps the real leaf texture, unlike the tests that remove it to get an opaque leaf. Blending
// alone would make a transparent texel look right yet still write depth, which is why the depth is
// what gets checked.
TEST_F(TreeSceneTest, TransparentLeafTexelsWriteNoDepth) {
    placeInWorldUnits();
    tree->leafMatrices = {scale(Mat4::identity(), {2, 2, 2})};
    const Eye eye{{0, 1, 4}, {0, 0, -1}, {0, 1, 0}};
    const Frame frame = render(*tree, eye);
    // The blossom's centre is opaque; the quad's corners are transparent.
    const auto [cx, cy] = pixelOf(eye, {0, 1, 0});
    EXPECT_TRUE(frame.drawn(cx, cy));
    // This point is 0.05 inside the square's corner, so the leaf does cover it; the texture's
    // alpha is what must keep it from being drawn.
    const auto [kx, ky] = pixelOf(eye, {0.95f, 1.95f, 0});
    EXPECT_FALSE(frame.drawn(kx, ky)) << "a transparent corner hides what is behind it";
}

TEST_F(TreeSceneTest, LeavesTurnGreenOnceOnTheFrameAfterTheSwitch) {
    // The record is process-wide and never reset: this is the only test that
    // draws through drawMainTree.
    ASSERT_FALSE(mainTreeLeavesSwapped);
    // drawMainTree takes no projection argument; it uses this global, as the uniform check further
    // down confirms.
    projectionMatrix = perspective(0.7f, 1.3f, 0.1f, 100.0f);
    const Mat4 view = lookAt({0, 20, 5}, {0, 0, -1}, {0, 1, 0});
    const float swapAt = config.leafSwitch + 2.0f;
    // Works because the leaves' texture is the last one bound on unit 0 when a draw returns.
    const auto boundLeafTexture = [] { return static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D)); };
    const std::shared_ptr<Texture> bark = tree->material->texture;
    // A weak reference, so that the test itself does not keep the blossom texture alive and
    // expired() can report its release after the swap.
    std::weak_ptr<Texture> blossom = tree->leafMaterial->texture;
    const GLuint blossomName = blossom.lock()->texture.get();

    // No green texture yet: nothing to swap to, and nothing recorded.
    drawMainTree(scene, scene.greenLeafTexture, swapAt + 5.0f, view, scene.sceneLights);
    EXPECT_FALSE(mainTreeLeavesSwapped);
    EXPECT_EQ(boundLeafTexture(), blossomName);
    EXPECT_EQ(matrixUniform(scene.leafShader->program.get(), "ProjectionMatrix"), projectionMatrix);

    {
        // The texture path is relative, so the data folder is current just for this block.
        const test::ScopedCurrentPath inData(orv::test::dataDir());
        scene.greenLeafTexture = std::make_shared<Texture>("./textures/green_leaf_s.png", GL_TEXTURE_2D, GL_TEXTURE1,
                                                           GL_RGBA, GL_UNSIGNED_BYTE);
    }
    // The new texture was given GL_TEXTURE1, while boundLeafTexture() reads whichever unit is
    // active, so unit 0 is selected again.
    glActiveTexture(GL_TEXTURE0);

    drawMainTree(scene, scene.greenLeafTexture, swapAt, view, scene.sceneLights);
    // The comparison is strict: at leafSwitch + 2 the blossom is still drawn, and one sixtieth of
    // a second later the green texture replaces it.
    EXPECT_FALSE(mainTreeLeavesSwapped) << "exactly at leafSwitch + 2";
    EXPECT_EQ(boundLeafTexture(), blossomName);

    drawMainTree(scene, scene.greenLeafTexture, swapAt + 1.0f / 60.0f, view, scene.sceneLights);
    EXPECT_TRUE(mainTreeLeavesSwapped);
    EXPECT_EQ(tree->leafMaterial->texture, scene.greenLeafTexture);
    EXPECT_EQ(boundLeafTexture(), scene.greenLeafTexture->texture.get());
    EXPECT_EQ(tree->material->texture, bark) << "the bark stays";
    EXPECT_TRUE(blossom.expired());
    EXPECT_FALSE(glIsTexture(blossomName)) << "the blossom texture is deleted with its last owner";

    // Later frames never swap again.
    tree->leafMaterial->texture = bark;
    // The bark put on the leaves acts as a marker. A second swap would overwrite it with green,
    // whereas green over green would go unnoticed.
    drawMainTree(scene, scene.greenLeafTexture, swapAt + 10.0f, view, scene.sceneLights);
    EXPECT_EQ(tree->leafMaterial->texture, bark);
}

// The demo's own start-up and frame: the tree stands on top of the planet, its
// trunk reaching down to the surface and a blossoming crown above.
TEST(DemoFrame, TreeStandsOnTopOfThePlanet) {
    constexpr int kWidth = 320, kHeight = 180;
    // This test does not use the fixture, so it builds the whole scene itself and has to release
    // it at the end.
    test::buildDemoScene(0.0);

    Camera cam;  // the starting pose
    cam.projection = projectionFor(config, kWidth, kHeight);
    WindowState window;
    window.window = test::glTestWindow();
    FixedClock clock(5.0);  // daylight, blossom
    std::ostringstream quiet;
    FrameLoop loop(config, window, cam, clock, quiet);
    const Image image = renderFrame(loop, kWidth, kHeight);

    // Rebuilds the frame's transform from the camera's projection and pose, so that world points
    // can be looked up in the finished image.
    const Mat4 clip = product(cam.projection, lookAt(cam.position, cam.front, cam.up));
    const auto pixelAt = [&](Vec3 world) {
        const float w = clip(0, 3) * world.x + clip(1, 3) * world.y + clip(2, 3) * world.z + clip(3, 3);
        const Vec3 ndc = (1.0f / w) * transformPoint(clip, world);
        // Unlike pixelOf(), y is flipped because the image's rows run top-down: ndc y = 1 is row 0
        // and y = 0 is row 90.
        return image.pixel(static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth),
                           static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight));
    };
    // The trunk, between the tree's origin and the surface, against the sky.
    for (const float y : {15.5f, 17.0f, 18.5f}) {
        const std::uint8_t* p = pixelAt({0, y, 0});
        // A sum of at most 30 out of 765 would be almost black, so the trunk has to stand out from
        // a dark background.
        EXPECT_GT(p[0] + p[1] + p[2], 30) << "trunk at y = " << y;
        EXPECT_GE(p[0], p[2]) << "brown bark at y = " << y;
    }
    // Blossom all around a point inside the crown.
    int pink = 0;
    const Vec3 crown{0, 22.0f, 0};
    // Five heights by five offsets give 25 samples over an area 2.4 wide and 1.2 high.
    for (const float dy : {-0.6f, -0.3f, 0.0f, 0.3f, 0.6f}) {
        for (const float dx : {-1.2f, -0.6f, 0.0f, 0.6f, 1.2f}) {
            const std::uint8_t* p = pixelAt(crown + Vec3{dx, dy, 0});
            // Pink here means a strong red that leads green by more than 15, with blue above green
            // too: (200, 150, 170) counts, the yellowish (200, 190, 100) does not.
            pink += p[0] > 120 && p[0] > p[1] + 15 && p[2] > p[1] ? 1 : 0;
        }
    }
    // At least 13 of the 25 samples, a majority, must be pink; gaps between the blossoms are
    // allowed.
    EXPECT_GT(pink, 12);
    scene.release();
}

}  // namespace
}  // namespace orv
