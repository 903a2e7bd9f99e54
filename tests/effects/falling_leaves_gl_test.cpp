// The falling leaves on the real driver: start-up, the instance buffer, the
// draw's state and uniforms, the pixels, and the frame loop's window.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "config/config.h"
#include "effects/falling_leaves.h"
#include "render/light.h"
#include "render/material.h"
#include "camera/camera.h"
#include "render/scene_setup.h"
#include "render/shader.h"
#include "render/texture.h"
#include "support/gl_test_environment.h"
#include "support/scoped_current_path.h"
#include "render/offscreen_target.h"
#include "support/source_paths.h"

namespace orv {
namespace {

constexpr int kSize = 96;

// Starts at -1 because a failed query writes nothing: a 0 here would pass for "no program" or "no
// vertex array" bound.
GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Reads the records back from the driver, which shows what was uploaded rather than what the CPU
// side holds. The buffer must hold at least count records, since GL rejects a longer range. Leaves
// no array buffer bound.
std::vector<LeafInstance> bufferContents(GLuint buffer, GLuint count) {
    std::vector<LeafInstance> contents(count);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(LeafInstance)), contents.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return contents;
}

// Comparing bytes works because a record is six floats in 24 bytes with no padding. The sizes are
// compared first, so memcmp() does not read past the shorter vector.
bool sameBytes(const std::vector<LeafInstance>& a, const std::vector<LeafInstance>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(LeafInstance)) == 0;
}

// An offscreen colour and depth target, bound while it lives.
struct Target {
    OffscreenTarget target{kSize, kSize};
    // The member above is constructed, and so bound, before this body runs; the clear therefore
    // reaches the offscreen target. Black makes both colour sums start at 0.
    Target() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Sums of red and green over the whole target.
    std::pair<long, long> redGreen() const {
        std::vector<std::uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        long red = 0, green = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            red += pixels[i];
            green += pixels[i + 1];
        }
        return {red, green};
    }
};

std::string withoutLinesStartingWith(const std::string& text, const std::string& start) {
    std::istringstream lines(text);
    std::string kept, line;
    while (std::getline(lines, line)) {
        if (!line.starts_with(start)) kept += line + '\n';
    }
    return kept;
}

// Start-up of the falling leaves as the demo does it, from the given folder,
// after the lights; the fireworks light is dark as before the finale.
class FallingLeavesTest : public testing::Test {
protected:
    void SetUp() override { setUp(orv::test::dataDir()); }

    // Mesa also reports shader compile failures as GL debug errors; set-ups from
    // the broken fixtures say that they expect them.
    void setUp(const std::string& folder, bool shaderErrorsExpected = false) {
        scene.release();
        {
            // The set-up opens its files by relative paths such as ./shaders/leaves.frag, so the
            // working folder decides which shaders it gets.
            const test::ScopedCurrentPath inFolder(folder);
            // gtest allows one capture per stream at a time, so both are ended below before a test
            // starts its own.
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            buildLights(scene);
            if (shaderErrorsExpected) {
                const test::ExpectedGlErrors expected(test::GlErrorSource::ShaderCompiler);
                setupFallingLeaves(scene);
            } else {
                setupFallingLeaves(scene);
            }
            // The shader fixtures hold no textures; what they say about that is not
            // what these tests look at.
            errors = withoutLinesStartingWith(testing::internal::GetCapturedStderr(), "Could not load texture: ");
            testing::internal::GetCapturedStdout();
        }
        scene.fireworksLight2->diffuse = scene.fireworksLight2->specular = {0, 0, 0};
        // A fatal failure returns from setUp() only. During SetUp() gtest then skips the test
        // body, but a test that called setUp() itself goes on.
        ASSERT_NE(fallingLeaves, nullptr);
    }

    void TearDown() override {
        scene.release();
        glDisable(GL_DEPTH_TEST);
    }

    // One particle, a 2-unit quad 3 units in front of a camera at the origin.
    void drawOneQuadInFront() {
        FallingLeaves& leaves = *fallingLeaves;
        // Default records have size 0 and so no area, which leaves the first as the only visible
        // one. The draw reads the GPU buffer, so the change must be uploaded before it.
        std::fill(leaves.instances.begin(), leaves.instances.end(), LeafInstance{});
        leaves.instances[0] = {{0, 0, -3}, 2.0f, 0.0f, 1.0f};
        leaves.uploadInstances();
        const Mat4 view = lookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
        drawFallingLeaves(view, perspective(1.0f, 1.0f, 0.1f, 100.0f), {0, 0, 0}, scene.leafLights);
    }

    std::string errors;
};

TEST_F(FallingLeavesTest, SetupLoadsTexturesMaterialAndAnUnbornSystem) {
    EXPECT_EQ(errors, "");
    const FallingLeaves& leaves = *fallingLeaves;
    GLint linked = GL_FALSE;
    glGetProgramiv(leaves.program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    ASSERT_TRUE(leaves.shader);
    EXPECT_EQ(leaves.shader->program.get(), leaves.program);

    const Material& material = *scene.fallingLeavesMaterial;
    EXPECT_EQ(leaves.material, scene.fallingLeavesMaterial);
    EXPECT_EQ(material.ambient, (Vec3{0.4f, 0.4f, 0.4f}));
    EXPECT_EQ(material.diffuse, (Vec3{1, 1, 1}));
    EXPECT_EQ(material.specular, (Vec3{0.01f, 0.01f, 0.01f}));
    EXPECT_EQ(material.shininess, 20.0f);
    EXPECT_EQ(material.texture, scene.fallingLeavesBlossomTexture);
    ASSERT_TRUE(scene.greenLeafTexture);
    EXPECT_EQ(leaves.leafTexture, scene.greenLeafTexture->texture.get());
    EXPECT_EQ(leaves.petalTexture, scene.fallingLeavesBlossomTexture->texture.get());
    for (const GLuint texture : {leaves.leafTexture, leaves.petalTexture}) {
        GLint width = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, 128) << "texture file missing or not decoded";
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    EXPECT_TRUE(leaves.active);
    EXPECT_EQ(leaves.stopTime, 60.0f);
    EXPECT_EQ(leaves.elapsed, 0.0f);
    // With the default leafSwitch of 20 the cross-fade starts at 11 and, being 4 seconds long,
    // ends at 15 on the leaves' own clock, elapsed.
    EXPECT_EQ(leaves.switchStart, config.leafSwitch - 9.0f);
    EXPECT_EQ(leaves.switchDuration, 4.0f);
    EXPECT_EQ(leaves.spawnCentre, (Vec3{-0.0351089f, 17.1536f, -0.0129495f}));
    for (const LeafParticle& p : leaves.particles) {
        ASSERT_EQ(p.maxLife, -10.0f);
        ASSERT_EQ(p.life, 0.0f);
    }

    // The instance buffer: 600 zeroed records for dynamic drawing.
    glBindBuffer(GL_ARRAY_BUFFER, leaves.instanceBuffer.get());
    GLint size = 0, usage = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(size, 14400);
    EXPECT_EQ(usage, GL_DYNAMIC_DRAW);
    EXPECT_TRUE(sameBytes(bufferContents(leaves.instanceBuffer.get(), 600), std::vector<LeafInstance>(600)));

    float corners[8] = {};
    glBindBuffer(GL_ARRAY_BUFFER, leaves.quadBuffer.get());
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof corners, corners);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // A unit square around the origin in triangle strip order: lower left, lower right, upper
    // left, upper right. The last three corners form the second triangle.
    const float strip[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(std::memcmp(corners, strip, sizeof strip), 0);

    // Attribute layout: 0 the corner, 1 to 4 per instance.
    struct Attribute {
        GLuint location;
        GLint components, stride, divisor;
        std::uintptr_t offset;
        GLuint buffer;
    };
    // Attribute settings belong to the vertex array, so it has to be bound for the queries below.
    // The per-instance offsets follow the record: three floats end at byte 12, then single floats
    // at 12, 16 and 20 fill the 24 bytes. Divisor 0 steps once a vertex, 1 once an instance.
    glBindVertexArray(leaves.vertexArray.get());
    for (const Attribute& a : {Attribute{0, 2, 8, 0, 0, leaves.quadBuffer.get()},
                               Attribute{1, 3, 24, 1, 0, leaves.instanceBuffer.get()},
                               Attribute{2, 1, 24, 1, 12, leaves.instanceBuffer.get()},
                               Attribute{3, 1, 24, 1, 16, leaves.instanceBuffer.get()},
                               Attribute{4, 1, 24, 1, 20, leaves.instanceBuffer.get()}}) {
        SCOPED_TRACE(a.location);
        GLint enabled = 0, components = 0, stride = 0, divisor = 0, type = 0, normalized = 1, buffer = 0;
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(a.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(enabled, GL_TRUE);
        EXPECT_EQ(components, a.components);
        EXPECT_EQ(stride, a.stride);
        EXPECT_EQ(divisor, a.divisor);
        EXPECT_EQ(type, GL_FLOAT);
        EXPECT_EQ(normalized, GL_FALSE);
        EXPECT_EQ(static_cast<GLuint>(buffer), a.buffer);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), a.offset);
    }
    glBindVertexArray(0);
}

TEST_F(FallingLeavesTest, UpdateUploadsTheInstancesUntilTheStopTime) {
    FallingLeaves& leaves = *fallingLeaves;
    // 240 steps of 1/60 second are 4 seconds. At a birth rate of 0.1 % a step about 600 * (1 -
    // 0.999^240) = 128 particles are born, so the bound of 50 leaves room for chance.
    for (int i = 0; i < 240; ++i) updateFallingLeaves(1.0f / 60.0f);
    int visible = 0;
    for (const LeafInstance& inst : leaves.instances) visible += inst.size > 0.0f;
    EXPECT_GT(visible, 50);  // some 0.1 % of the unborn are born each step
    const auto uploaded = bufferContents(leaves.instanceBuffer.get(), 600);
    EXPECT_TRUE(sameBytes(uploaded, leaves.instances));

    // The step that passes the stop time uploads nothing.
    leaves.elapsed = leaves.stopTime;
    // Marker values: if the step past 60 uploaded these or freshly computed records, the buffer
    // would no longer match the copy read before.
    std::fill(leaves.instances.begin(), leaves.instances.end(), LeafInstance{{1, 2, 3}, 4, 5, 6});
    updateFallingLeaves(0.01f);
    EXPECT_FALSE(leaves.active);
    EXPECT_TRUE(sameBytes(bufferContents(leaves.instanceBuffer.get(), 600), uploaded));
}

TEST_F(FallingLeavesTest, DrawSetsItsUniformsAndLeavesTheStateClean) {
    FallingLeaves& leaves = *fallingLeaves;
    leaves.elapsed = leaves.switchStart + 2.0f;  // halfway through the cross-fade
    // Changed after the set-up, so finding this value in the uniform shows that the draw takes it
    // from the material and not from a copy made at the start.
    scene.fallingLeavesMaterial->ambient = {0.25f, 0.25f, 0.25f};
    glEnable(GL_DEPTH_TEST);
    // GL_LEQUAL is not the GL default, GL_LESS, so a draw that reset the depth state instead of
    // keeping it would be noticed.
    glDepthFunc(GL_LEQUAL);

    Mat4 view = lookAt({1, 2, 3}, {0, 0, -1}, {0, 1, 0});
    Mat4 projection = perspective(0.8f, 1.5f, 0.1f, 100.0f);
    drawFallingLeaves(view, projection, {1, 2, 3}, scene.leafLights);

    const GLuint program = leaves.program;
    // Uniform values are stored in the program object and can be read although the draw has left
    // no program current. n has to be the number of floats the uniform holds, as GL writes that
    // many.
    auto floats = [program](const char* name, int n) {
        std::vector<float> v(static_cast<size_t>(n));
        glGetUniformfv(program, glGetUniformLocation(program, name), v.data());
        return v;
    };
    auto integerUniform = [program](const char* name) {
        GLint v = -1;
        glGetUniformiv(program, glGetUniformLocation(program, name), &v);
        return v;
    };
    EXPECT_EQ(floats("viewMatrix", 16), std::vector<float>(view.m.begin(), view.m.end()));
    EXPECT_EQ(floats("projectionMatrix", 16), std::vector<float>(projection.m.begin(), projection.m.end()));
    EXPECT_EQ(floats("cameraPosition", 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(floats("uTintColor", 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(floats("uTexMix", 1)[0], 0.5f);
    EXPECT_EQ(floats("material.ambient", 3), (std::vector<float>{0.25f, 0.25f, 0.25f}));
    EXPECT_FLOAT_EQ(floats("material.shininess", 1)[0], 20.0f);
    // A sampler uniform holds the number of a texture unit, not a texture name; what is bound on
    // that unit is checked further down.
    EXPECT_EQ(integerUniform("leafTexture"), 1);
    EXPECT_EQ(integerUniform("petalTexture"), 2);
    EXPECT_EQ(integerUniform("light_amount"), 2);
    EXPECT_EQ(floats("light_group[0].diffuse", 3), (std::vector<float>{0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(integerUniform("light_group[1].light_type"), 2);

    // The textures stay bound on units 1 and 2; unit 0 is active again.
    glActiveTexture(GL_TEXTURE1);
    // The binding belongs to the active unit, so each unit is selected before its query.
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(leaves.leafTexture));
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(leaves.petalTexture));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
}

TEST_F(FallingLeavesTest, BeforeTheFirstUpdateAllInstancesAreDrawnWithNoArea) {
    Target target;
    GLuint query = 0;
    glGenQueries(1, &query);
    // Counts primitives before they are rasterised, so quads without area count too: 600 strips of
    // two triangles make 1200. Together with the black image this tells a draw that shows nothing
    // from one that was not made.
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    const Mat4 view = lookAt({0, 20, 10}, normalize({0, 0, -1}), {0, 1, 0});
    drawFallingLeaves(view, perspective(1.0f, 1.0f, 0.1f, 100.0f), {0, 20, 10}, scene.leafLights);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    EXPECT_EQ(primitives, 600u * 2u);  // one two-triangle strip per instance
    EXPECT_EQ(target.redGreen(), (std::pair<long, long>{0, 0}));
}

TEST_F(FallingLeavesTest, PetalsCrossFadeToLeaves) {
    FallingLeaves& leaves = *fallingLeaves;
    glEnable(GL_DEPTH_TEST);
    long pinkRed = 0, pinkGreen = 0, leafRed = 0, leafGreen = 0;
    {
        Target target;
        // At the start of the switch the mix is 0, and at its end 1. Each half has a target of its
        // own in a block, so the second starts black and the first is gone before it is made.
        leaves.elapsed = leaves.switchStart;  // still all petal
        drawOneQuadInFront();
        std::tie(pinkRed, pinkGreen) = target.redGreen();
    }
    {
        Target target;
        leaves.elapsed = leaves.switchStart + leaves.switchDuration;  // all leaf
        drawOneQuadInFront();
        std::tie(leafRed, leafGreen) = target.redGreen();
    }
    // Multiplying before dividing keeps the fraction; 11 / 10 alone is 1 in integers. Petal red
    // has to exceed green by a tenth, leaf green has to exceed red by half.
    EXPECT_GT(pinkRed, pinkGreen * 11 / 10) << "petal should be pink";
    EXPECT_GT(leafGreen, leafRed * 3 / 2) << "leaf should be green";
    // A target full of red sums to 255 * 96 * 96 = 2350080, and more than a twentieth of that,
    // 117504, is asked for. Without this bound a nearly black image could pass the ratio.
    EXPECT_GT(pinkRed, 255L * kSize * kSize / 20) << "the quad covers a good part of the frame";
}

TEST_F(FallingLeavesTest, AStoppedSystemDrawsNothing) {
    Target target;
    // The quad drawn next is the one that covers a good part of the frame in the cross-fade test,
    // so the empty image comes from this flag.
    fallingLeaves->active = false;
    drawOneQuadInFront();
    EXPECT_EQ(target.redGreen(), (std::pair<long, long>{0, 0}));
}

TEST_F(FallingLeavesTest, ShadersThatDoNotCompileLeaveNoProgramAndNoDraw) {
    // SetUp() has already built the working shaders; this second set-up has to replace that
    // program with none.
    setUp(orv::test::testDir("effects") + "/fixtures/broken_leaves_shader", true);
    EXPECT_NE(errors.find("Error compiling shader: ./shaders/leaves.frag\n"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("leaves.vert"), std::string::npos) << errors;
    EXPECT_TRUE(errors.ends_with("Failed to compile leaves shaders.\n")) << errors;
    EXPECT_EQ(fallingLeaves->program, 0u);
    EXPECT_FALSE(fallingLeaves->shader);

    Target target;
    drawOneQuadInFront();
    EXPECT_EQ(target.redGreen(), (std::pair<long, long>{0, 0}));
    updateFallingLeaves(0.5f);  // the simulation still runs
    EXPECT_EQ(fallingLeaves->elapsed, 0.5f);
}

TEST_F(FallingLeavesTest, AProgramThatDoesNotLinkIsReportedAndNotDrawnWith) {
    setUp(orv::test::testDir("effects") + "/fixtures/unlinkable_leaves_shaders", true);
    EXPECT_TRUE(errors.starts_with("Error linking the leaves render program:\n")) << errors;
    EXPECT_GT(errors.size(), std::string("Error linking the leaves render program:\n\n").size()) << "no log";
    // Unlike a compile failure, a link failure leaves a program object with a name. A program
    // other than 0 is therefore no sign that it can be used, and the draw has to go by the link
    // result.
    EXPECT_NE(fallingLeaves->program, 0u);
    ASSERT_TRUE(fallingLeaves->shader);
    EXPECT_EQ(fallingLeaves->shader->program.get(), fallingLeaves->program);

    // Making it current would fail and leave the previous program drawing our
    // quads; the draw is skipped instead, with no GL error.
    Target target;
    drawOneQuadInFront();
    EXPECT_EQ(target.redGreen(), (std::pair<long, long>{0, 0}));
}

TEST_F(FallingLeavesTest, SetupAgainReplacesTheSystemAndItsBuffers) {
    const GLuint oldBuffer = fallingLeaves->instanceBuffer.get();
    const GLuint oldProgram = fallingLeaves->program;
    setUp(orv::test::dataDir());
    // GL may give the name of a deleted object to a new one, so an old name that is still valid
    // counts as a leak only where it differs from the new one.
    EXPECT_FALSE(glIsBuffer(oldBuffer) && oldBuffer != fallingLeaves->instanceBuffer.get());
    EXPECT_FALSE(glIsProgram(oldProgram) && oldProgram != fallingLeaves->program);
    EXPECT_EQ(fallingLeaves->elapsed, 0.0f);
}

// The frame loop updates the leaves only while 7 ≤ e ≤ 60 and draws them in
// every frame; the textures they bind outlive the scene's own owners.
TEST_F(FallingLeavesTest, FrameLoopUpdatesOnlyInsideItsWindow) {
    std::ostringstream quiet;
    Config cfg{"/nonexistent/config.txt", quiet};
    WindowState window;
    window.window = test::glTestWindow();
    Camera cam;
    cam.projection = perspective(0.8f, 1.0f, 0.1f, 100.0f);
    FixedClock clock(0.0);
    FrameLoop loop(cfg, window, cam, clock, quiet);
    loop.setStartTime(0.0f);
    struct Step {
        double t;
        float elapsed;
    };
    // e equals t here; dt is the step from the previous frame.
    loop.setPreviousTime(6.8f);
    // Trace of elapsed: 6.9 is before the window, so it stays 0; 7.0 adds the 0.1 since the last
    // frame; 60.0 adds 53 and gives 53.1; 60.5 is past the window and adds nothing. The frame at
    // 6.9 must still move the previous time on, or the next step would be 0.2.
    for (const Step& s : {Step{6.9, 0.0f}, Step{7.0, 0.1f}, Step{60.0, 53.1f}, Step{60.5, 53.1f}}) {
        clock.set(s.t);
        testing::internal::CaptureStdout();
        loop.frame(/*present=*/false);
        testing::internal::GetCapturedStdout();
        EXPECT_NEAR(fallingLeaves->elapsed, s.elapsed, 1e-4f) << "t " << s.t;
    }
    // The leaves' own clock stands at 53.1, short of the stop time 60, so it was the loop's window
    // that held it.
    EXPECT_TRUE(fallingLeaves->active);


    // The demo's owners go (as at exit, or between tests); a later frame still
    // binds live textures, with no GL error.
    scene.release();
    clock.set(61.0);
    testing::internal::CaptureStdout();
    loop.frame(/*present=*/false);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(glIsTexture(fallingLeaves->leafTexture));
    EXPECT_TRUE(glIsTexture(fallingLeaves->petalTexture));
}

// A captured frame at e = 12 s, after five seconds of fall at 60 frames a
// second, looking past the crown along the wind: petals in the air, to the left
// of the spawn point where the wind carries them.
TEST_F(FallingLeavesTest, CapturedFrameShowsPetalsDriftingDownwind) {
    // These are the 5 seconds between the window's start at 7 and the frame at 12. With elapsed
    // near 5 and the default switch start of 11, the quads still show petals.
    for (int i = 0; i < 300; ++i) updateFallingLeaves(1.0f / 60.0f);

    constexpr int kWidth = 320, kHeight = 180;
    std::ostringstream quiet;
    Config cfg{"/nonexistent/config.txt", quiet};
    WindowState window;
    window.window = test::glTestWindow();
    Camera cam;
    cam.position = {-3, 19, 22};
    // From (-3, 19, 22) the step to that point is -3 in x and -22 in z, an angle of about 262.2
    // degrees measured from +x towards +z.
    cam.yaw = 262.2f;  // toward (-6, 19, 0)
    cam.pitch = 0.0f;
    cam.updateVectors();
    cam.projection = projectionFor(cfg, kWidth, kHeight);
    FixedClock clock(12.0);
    FrameLoop loop(cfg, window, cam, clock, quiet);
    loop.setStartTime(0.0f);
    // Makes the captured frame advance by one ordinary step of 1/60 second.
    loop.setPreviousTime(12.0f - 1.0f / 60.0f);
    testing::internal::CaptureStdout();
    const Image image = renderFrame(loop, kWidth, kHeight);
    testing::internal::GetCapturedStdout();

    // The image column of the spawn point: the wind carries the petals to its left.
    const Mat4 viewProjection = cam.projection * lookAt(cam.position, cam.front, cam.up);
    const Vec3 spawn = fallingLeaves->spawnCentre + Vec3{0, 2.85f, 0};
    const float clipX = transformPoint(viewProjection, spawn).x;
    // The w of the projected point, needed for the perspective division: the fourth row of the
    // matrix times the point, worked out here because a Vec3 result has no room for it.
    const float clipW = dot(Vec3{viewProjection(0, 3), viewProjection(1, 3), viewProjection(2, 3)}, spawn) +
                        viewProjection(3, 3);
    // x / w runs from -1 to 1 across the image; halved and shifted it runs from 0 to 1, so 0.5
    // becomes 0.75 and column 240 of 320.
    const int spawnColumn = static_cast<int>((clipX / clipW * 0.5f + 0.5f) * kWidth);
    ASSERT_GT(spawnColumn, kWidth / 2);
    ASSERT_LT(spawnColumn, kWidth);

    int left = 0, right = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            // Red clearly above green, blue above green too, and not too dark: (200, 150, 170)
            // counts, while the green (90, 150, 70) and the brown (150, 110, 80) do not. The bytes
            // are widened to int, so p[1] + 15 cannot wrap.
            const bool pink = p[0] > 90 && p[0] > p[1] + 15 && p[2] > p[1];
            if (pink) (x < spawnColumn ? left : right) += 1;
        }
    }
    EXPECT_GT(left + right, 60) << "petals in view";
    EXPECT_GT(left, 2 * right) << "carried toward -x";
}

}  // namespace
}  // namespace orv
