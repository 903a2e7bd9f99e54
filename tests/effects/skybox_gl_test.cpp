/*
 * Draws the day and night skies on a real GL context and reads back pixels, depths, texture levels
 * and state to check them. The fixture gives each test an emptied working folder; a test writes
 * its face images there before build() loads them by relative path, while tests of the demo's own
 * images switch to the data folder. A Target has to be alive before a sky is drawn, because pixel
 * and depth reads come from the bound framebuffer. The last test stands outside the fixture and
 * renders whole frames through the frame loop and the global scene.
 */
#include "effects/skybox.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "config/config.h"
#include "effects/sky_faces.h"
#include "render/image_file.h"
#include "render/scene_setup.h"
#include "render/shader.h"
#include "support/gl_test_environment.h"
#include "support/scoped_current_path.h"
#include "render/offscreen_target.h"
#include "support/source_paths.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using Rgb = std::array<int, 3>;

constexpr int kTarget = 64;  // side of the offscreen target

// An offscreen colour + depth target, bound while it lives.
struct Target {
    OffscreenTarget target{kTarget, kTarget};

    // GL's rows: y = 0 is the bottom.
    Rgb pixel(int x, int y) const {
        // One RGBA pixel is four bytes, which fits GL's default pack alignment of 4; alpha is read
        // but dropped.
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    std::vector<float> depths() const {
        // Raw floats let two readings be compared with ==, so even the smallest depth write shows
        // up.
        std::vector<float> d(kTarget * kTarget);
        glReadPixels(0, 0, kTarget, kTarget, GL_DEPTH_COMPONENT, GL_FLOAT, d.data());
        return d;
    }
};

// The colour a face texel gets, from its face and (s, t) in GL's face coordinates.
using FaceColour = std::function<std::vector<unsigned char>(int face, float s, float t)>;

// Runs each test in a working folder of its own with the demo's shaders and the
// sky faces the test writes.
class SkyboxTest : public testing::Test {
protected:
    fs::path work = fs::temp_directory_path() / "orvenna_skybox_gl_test";
    // Optional because the folder can only be entered once SetUp has created it, and must be left
    // before TearDown deletes it.
    std::optional<test::ScopedCurrentPath> inWork;

    void SetUp() override {
        // The path is the same for each test, so faces left by an interrupted run would otherwise
        // be loaded as if this test had written them.
        fs::remove_all(work);
        fs::create_directories(work / "skybox_textures");
        // A copy, not a link: mingw's library cannot make links on Windows.
        fs::copy(fs::path(orv::test::dataDir()) / "shaders", work / "shaders", fs::copy_options::recursive);
        inWork.emplace(work);
        setFlipVerticallyOnLoad(true);  // as the program's first Texture leaves it
        // Skybox::draw is handed only the view, so the projection reaches it through this global.
        // At 90 degrees and aspect 1, a view along an axis spans exactly one cube face.
        projectionMatrix = perspective(90.0f * kDegreesToRadians, 1.0f, 0.1f, 100.0f);
    }
    void TearDown() override {
        // Leave the folder first: some systems, Windows among them, refuse to delete a process's
        // current folder.
        inWork.reset();
        fs::remove_all(work);
        // A draw leaves unit 1 active, which would send the next test's texture bindings to the
        // wrong unit.
        glActiveTexture(GL_TEXTURE0);
    }

    // Writes the six faces of one sky; the file's bottom row is GL's first row,
    // since the decoder flips. skip is a face to leave out.
    static void writeSky(std::string_view prefix, int size, int channels, const FaceColour& colour, int skip = -1) {
        for (int face = 0; face < kCubeFaceCount; ++face) {
            if (face == skip) continue;
            std::vector<unsigned char> pixels;
            const auto n = static_cast<float>(size);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    // Samples at texel centres and turns y round. With size 4, the file's top row
                    // y = 0 gets t = 3.5 / 4 = 0.875 and its bottom row y = 3 gets t = 0.125.
                    const auto c = colour(face, (static_cast<float>(x) + 0.5f) / n,
                                          (static_cast<float>(size - 1 - y) + 0.5f) / n);
                    // The colour must hold at least as many bytes as there are channels; extra
                    // ones are cut off, such as the 255 that encode() adds when three channels are
                    // written.
                    pixels.insert(pixels.end(), c.begin(), c.begin() + channels);
                }
            const std::string path = skyFacePath(prefix, face);
            // A failed ASSERT returns from writeSky alone, so the calling test still runs on. The
            // stride has no padding: 6 grey texels make a row of 6 bytes.
            ASSERT_TRUE(stbi_write_png(path.c_str(), size, size, channels, pixels.data(), size * channels));
        }
    }
    static FaceColour solid(std::vector<unsigned char> c) {
        return [c](int, float, float) { return c; };
    }
    // Maps each component of the unit direction from -1..1 to 0..255, so (0, 0, -1) becomes 128,
    // 128, 0. Normalising first means callers may pass a vector of any nonzero length.
    static std::vector<unsigned char> encode(Vec3 d) {
        d = normalize(d);
        auto byte = [](float v) { return static_cast<unsigned char>(std::lround((v * 0.5f + 0.5f) * 255.0f)); };
        return {byte(d.x), byte(d.y), byte(d.z), 255};
    }

    // Gives 0 for a face or level that has no image, which is how the tests detect a face left
    // out. It clears the cube map binding of the active unit, so a check of bindings must come
    // before it.
    static GLint faceWidth(GLuint cubeMap, int face, int level = 0) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
        GLint w = 0;
        glGetTexLevelParameteriv(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_TEXTURE_WIDTH,
                                 &w);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return w;
    }
    static std::vector<unsigned char> faceTexels(GLuint cubeMap, int face) {
        // The size comes first because faceWidth unbinds the map, hence the bind that follows.
        // Texels are asked for as RGBA whatever the stored format, so callers step by 4 bytes.
        const GLint w = faceWidth(cubeMap, face);
        std::vector<unsigned char> texels(static_cast<std::size_t>(w * w * 4));
        glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      texels.data());
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return texels;
    }

    // Builds the sky from the faces written so far, capturing both console streams.
    std::unique_ptr<Skybox> build(std::string* out = nullptr, std::string* err = nullptr) {
        // The streams are captured just around the constructor, so the text holds only what
        // loading prints. Both captures are ended even when the caller passes null, since a stream
        // can have one capture at a time.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto sky = std::make_unique<Skybox>();
        const std::string o = testing::internal::GetCapturedStdout();
        const std::string e = testing::internal::GetCapturedStderr();
        if (out) *out = o;
        if (err) *err = e;
        return sky;
    }
};

// The tolerance is inclusive and applies to each channel separately; 0 demands an exact match.
void expectNear(Rgb actual, Rgb expected, int tolerance, const std::string& where) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], tolerance)
            << where << " channel " << i;
}

TEST_F(SkyboxTest, TheSkyDeletesItsNamesWhenItGoes) {
    // Overrides the fixture's folder for this test, so the demo's own faces are loaded; it goes
    // out of scope before TearDown leaves the work folder.
    const test::ScopedCurrentPath inData(orv::test::dataDir());
    auto sky = build();
    // The raw names are copied out now, because the handles that hold them are destroyed with the
    // sky.
    const GLuint day = sky->dayCubeMap.get(), night = sky->nightCubeMap.get();
    const GLuint vertexArray = sky->quad.vertexArray.get(), buffer = sky->quad.vertexBuffer.get();
    const GLuint program = sky->shader->program.get();
    // Without this, the checks after the reset would also pass for names that had never become
    // textures, buffers or a program.
    ASSERT_TRUE(glIsTexture(day) && glIsTexture(night) && glIsBuffer(buffer) && glIsProgram(program));
    sky.reset();
    EXPECT_FALSE(glIsTexture(day));
    EXPECT_FALSE(glIsTexture(night));
    EXPECT_FALSE(glIsVertexArray(vertexArray));
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsProgram(program));
}

TEST_F(SkyboxTest, DemoSkiesAreCompleteMipmappedCubeMapsAndTheQuadIsAStrip) {
    const test::ScopedCurrentPath inData(orv::test::dataDir());
    std::string out, err;
    const auto sky = build(&out, &err);
    // The exact text shows that day and night share one program: each shader is compiled once and
    // one program is created.
    EXPECT_EQ(out,
              "Compiling shader: ./shaders/skybox.vert\nCompiling shader: ./shaders/skybox.frag\nCreating program\n");
    EXPECT_EQ(err, "");

    GLint linked = GL_FALSE;
    glGetProgramiv(sky->shader->program.get(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);

    for (const GLuint map : {sky->dayCubeMap.get(), sky->nightCubeMap.get()}) {
        ASSERT_NE(map, 0u);
        const GLint size = faceWidth(map, 0);
        EXPECT_GT(size, 0);
        for (int face = 0; face < kCubeFaceCount; ++face) {
            EXPECT_EQ(faceWidth(map, face), size) << "face " << face;
            EXPECT_EQ(faceWidth(map, face, 1), size / 2) << "face " << face;  // mipmaps
        }
        glBindTexture(GL_TEXTURE_CUBE_MAP, map);
        // The float query returns enum values as floats, so the expected constants are cast to
        // match.
        GLfloat minFilter = 0, magFilter = 0, wrap[3] = {};
        glGetTexParameterfv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameterfv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameterfv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, &wrap[0]);
        glGetTexParameterfv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, &wrap[1]);
        glGetTexParameterfv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &wrap[2]);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        EXPECT_EQ(minFilter, static_cast<GLfloat>(GL_LINEAR_MIPMAP_LINEAR));
        EXPECT_EQ(magFilter, static_cast<GLfloat>(GL_LINEAR));
        // Clamping stops linear filtering from fetching texels from the opposite edge of a face,
        // which would draw seams along the cube's edges.
        for (const GLfloat w : wrap) EXPECT_EQ(w, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    }

    EXPECT_EQ(sky->quad.indexCount, 2u);
    EXPECT_EQ(sky->quad.indexBuffer.get(), 0u);
    std::array<float, 8> corners{};
    glBindBuffer(GL_ARRAY_BUFFER, sky->quad.vertexBuffer.get());
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(corners), corners.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Bottom left, bottom right, top left, top right: in this order a strip forms two triangles
    // that fill clip space from -1 to 1.
    EXPECT_EQ(corners, (std::array<float, 8>{-1, -1, 1, -1, -1, 1, 1, 1}));
    // Attribute settings belong to the bound vertex array, so it has to be bound before they are
    // queried.
    glBindVertexArray(sky->quad.vertexArray.get());
    GLint enabled = 0, components = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
    glBindVertexArray(0);
    EXPECT_EQ(enabled, GL_TRUE);
    EXPECT_EQ(components, 2);
}

// Each texel holds the direction GL's lookup maps to it; every sampled pixel
// must then show the direction through that pixel, for views along every axis
// and off them, from a camera away from the origin.
TEST_F(SkyboxTest, EveryPixelShowsTheSkyInItsWorldDirection) {
    writeSky(kDaySkyPrefix, 64, 3, [](int face, float s, float t) { return encode(cubeFaceDirection(face, s, t)); });
    // Black, so any night mixed in at factor 0 would darken the direction colours and fail the
    // comparison.
    writeSky(kNightSkyPrefix, 4, 3, solid({0, 0, 0}));
    const auto sky = build();
    const Target target;

    struct Pose {
        const char* name;
        Vec3 front, up;
    };
    // Looking straight up or down takes a different up vector, as (0, 1, 0) would be parallel to
    // the front and leave no sideways axis.
    const Pose poses[] = {{"toward -z", {0, 0, -1}, {0, 1, 0}},  {"toward +x", {1, 0, 0}, {0, 1, 0}},
                          {"up", {0, 1, 0}, {0, 0, -1}},         {"down", {0, -1, 0}, {0, 0, 1}},
                          {"toward +z", {0, 0, 1}, {0, 1, 0}},   {"toward -x", {-1, 0, 0}, {0, 1, 0}},
                          {"oblique", {0.6f, 0.5f, -0.3f}, {0, 1, 0}}};
    for (const Pose& pose : poses) {
        const Vec3 eye{5, 20, -3};
        const Mat4 view = lookAt(eye, pose.front, pose.up);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sky->draw(view, 0.0f);
        const Mat4 toWorld = inverse(product(projectionMatrix, view));
        for (int y = 4; y < kTarget; y += 8)
            for (int x = 4; x < kTarget; x += 8) {
                // Pixel centre to the -1..1 range: pixel 4 of 64 gives 4.5 / 64 * 2 - 1, about
                // -0.859.
                auto ndc = [](int i) { return (static_cast<float>(i) + 0.5f) / kTarget * 2 - 1; };
                const float nx = ndc(x), ny = ndc(y);
                // Takes a point in normalised device coordinates back to the world. The matrix is
                // indexed column first, so m(0..3, 3) forms w, and dividing by it undoes the
                // perspective.
                auto unproject = [&](float z) {
                    const Mat4& m = toWorld;
                    const float w = m(0, 3) * nx + m(1, 3) * ny + m(2, 3) * z + m(3, 3);
                    return Vec3{(m(0, 0) * nx + m(1, 0) * ny + m(2, 0) * z + m(3, 0)) / w,
                                (m(0, 1) * nx + m(1, 1) * ny + m(2, 1) * z + m(3, 1)) / w,
                                (m(0, 2) * nx + m(1, 2) * ny + m(2, 2) * z + m(3, 2)) / w};
                };
                // Far point minus near point on the pixel's ray: the eye's position cancels out
                // and only the direction is left, which is all a sky may depend on.
                const auto e = encode(unproject(1.0f) - unproject(-1.0f));
                expectNear(target.pixel(x, y), {e[0], e[1], e[2]}, 6,
                           std::string(pose.name) + " at " + std::to_string(x) + "," + std::to_string(y));
            }
    }
}

TEST_F(SkyboxTest, MixBlendsDayIntoNightAndSetsTheUniformsAndUnits) {
    writeSky(kDaySkyPrefix, 8, 3, solid({200, 60, 30}));
    writeSky(kNightSkyPrefix, 4, 3, solid({20, 40, 220}));
    const auto sky = build();
    const Target target;
    const Mat4 view = lookAt({1, 2, 3}, {0.3f, 0.2f, -1}, {0, 1, 0});

    struct Case {
        float mix;
        Rgb colour;
    };
    // The halfway case is the plain average of the two skies: (200 + 20) / 2 = 110, (60 + 40) / 2
    // = 50 and (30 + 220) / 2 = 125.
    for (const Case& c : {Case{0.0f, {200, 60, 30}}, Case{1.0f, {20, 40, 220}}, Case{0.5f, {110, 50, 125}}}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sky->draw(view, c.mix);
        for (const int corner : {0, kTarget - 1}) expectNear(target.pixel(corner, corner), c.colour, 1, "mix");

        const GLuint program = sky->shader->program.get();
        // The starting values of -1 match no expected result, so a query that writes nothing
        // fails. Uniforms are stored in the program, so they can be read after the draw has
        // unbound it.
        GLfloat mixFactor = -1, ipv[16] = {};
        GLint sampler = -1;
        glGetUniformfv(program, glGetUniformLocation(program, "mix_factor"), &mixFactor);
        glGetUniformiv(program, glGetUniformLocation(program, "sampler"), &sampler);
        glGetUniformfv(program, glGetUniformLocation(program, "IPV"), ipv);
        EXPECT_EQ(mixFactor, c.mix);
        EXPECT_EQ(sampler, 1);
        const Mat4 expected = inverse(product(projectionMatrix, view));
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(ipv[i], expected.m[static_cast<std::size_t>(i)]);
    }

    GLint active = 0, unit0 = 0, unit1 = 0, program = -1;
    // The binding query reports the active unit, so unit 1 must be read before the switch to unit
    // 0.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &unit1);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &unit0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(active, GL_TEXTURE1);
    EXPECT_EQ(static_cast<GLuint>(unit0), sky->dayCubeMap.get());
    EXPECT_EQ(static_cast<GLuint>(unit1), sky->nightCubeMap.get());
    EXPECT_EQ(program, 0);
}

// Whatever blend and depth state the frame had, the draw hands it back, covers
// the whole viewport and leaves the depth buffer as it was.
TEST_F(SkyboxTest, DrawRestoresBlendAndDepthStateAndWritesNoDepth) {
    writeSky(kDaySkyPrefix, 4, 3, solid({90, 150, 230}));
    writeSky(kNightSkyPrefix, 4, 3, solid({0, 0, 0}));
    const auto sky = build();
    const Target target;

    struct State {
        bool blend, depthTest;
        GLenum func;
        GLboolean mask;
    };
    for (const State s : {State{true, true, GL_LESS, GL_TRUE}, State{true, false, GL_GREATER, GL_FALSE},
                          State{false, true, GL_ALWAYS, GL_TRUE}, State{false, false, GL_LEQUAL, GL_TRUE}}) {
        // glClear obeys the depth mask, so after the case that turns the mask off the depth buffer
        // would not be cleared without this.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        s.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        s.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glDepthFunc(s.func);
        glDepthMask(s.mask);

        sky->draw(lookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0}), 0.0f);

        GLint func = 0;
        GLboolean mask = GL_FALSE;
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_EQ(glIsEnabled(GL_BLEND), s.blend);
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), s.depthTest);
        EXPECT_EQ(static_cast<GLenum>(func), s.func);
        EXPECT_EQ(mask, s.mask);
        // Samples the falling diagonal: (0, 63), (32, 31) and (63, 0), so two opposite corners and
        // the middle must be covered.
        for (const int p : {0, kTarget / 2, kTarget - 1}) expectNear(target.pixel(p, kTarget - 1 - p), {90, 150, 230}, 1, "cover");
    }

    // Depth 0.5 everywhere: a sky that wrote depth (or failed the test) shows.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClearDepth(0.5);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear depth is lasting GL state; left at 0.5 it would affect later clears.
    glClearDepth(1.0);
    // Compared with a reading rather than with 0.5, since a fixed-point depth buffer may not hold
    // 0.5 exactly.
    const std::vector<float> before = target.depths();
    sky->draw(lookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0}), 0.0f);
    EXPECT_EQ(target.depths(), before);
}

// Faces need not be RGB with rows of a multiple of 4 bytes: each reaches GL
// as the RGB it decodes to.
TEST_F(SkyboxTest, GreyAndRgbaFacesWithUnalignedRowsUploadAsTheirRgb) {
    // Six texels make rows of 6 bytes as grey and 18 as RGB, neither a multiple of 4, so a wrong
    // unpack alignment would shear the image. Grey 77 must fill all three channels, and the
    // night's alpha of 40 must not scale its colour.
    writeSky(kDaySkyPrefix, 6, 1, solid({77}));
    writeSky(kNightSkyPrefix, 6, 4, solid({10, 20, 30, 40}));
    const auto sky = build();
    for (int face = 0; face < kCubeFaceCount; ++face) {
        const auto day = faceTexels(sky->dayCubeMap.get(), face);
        const auto night = faceTexels(sky->nightCubeMap.get(), face);
        ASSERT_EQ(day.size(), 6u * 6u * 4u);
        ASSERT_EQ(night.size(), day.size());
        for (std::size_t i = 0; i < day.size(); i += 4) {
            ASSERT_EQ((Rgb{day[i], day[i + 1], day[i + 2]}), (Rgb{77, 77, 77}));
            ASSERT_EQ((Rgb{night[i], night[i + 1], night[i + 2]}), (Rgb{10, 20, 30}));
        }
        EXPECT_EQ(faceWidth(sky->nightCubeMap.get(), face, 1), 3);
    }
}

// A face that is missing or not square is left out with a message naming it;
// the map stays incomplete (no GL error from the mipmaps) and samples black.
TEST_F(SkyboxTest, MissingOrNonSquareFaceLeavesTheMapIncompleteAndBlack) {
    writeSky(kDaySkyPrefix, 4, 3, solid({200, 200, 200}), /*skip=*/2);
    writeSky(kNightSkyPrefix, 4, 3, solid({20, 40, 220}), /*skip=*/5);
    const std::vector<unsigned char> wide(8 * 4 * 3, 50);
    // Takes the place of the skipped face 5, so the night sky has all six files but one is 8x4.
    ASSERT_TRUE(stbi_write_png(skyFacePath(kNightSkyPrefix, 5).c_str(), 8, 4, 3, wide.data(), 8 * 3));

    std::string err;
    const auto sky = build(nullptr, &err);
    EXPECT_EQ(err, "Could not load sky face: ./skybox_textures/day_py.png (not found or not readable)\n"
                   "Sky face ./skybox_textures/night_small_nz.png is 8x4; the faces of a sky must be square and of "
                   "one size\n");
    // Width 0 means no image was given for the face, while day face 3 shows that loading carries
    // on past a missing one.
    EXPECT_EQ(faceWidth(sky->dayCubeMap.get(), 2), 0);
    EXPECT_EQ(faceWidth(sky->dayCubeMap.get(), 3), 4);
    EXPECT_EQ(faceWidth(sky->nightCubeMap.get(), 5), 0);

    const Target target;
    for (const float mix : {0.0f, 1.0f}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sky->draw(lookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0}), mix);
        // The view is toward -z, face 5, which the day sky does have. Exact black there shows that
        // one missing face blanks the whole map, not just its own side.
        expectNear(target.pixel(kTarget / 2, kTarget / 2), {0, 0, 0}, 0, "incomplete");
    }
}

// The demo's frame: the sky above the scene is a bright blue day before the
// leaf switch and a dark night once the dusk is over.
TEST(SkyInTheFrame, DayBeforeTheSwitchNightAfterTheDusk) {
    const test::ScopedCurrentPath inData(orv::test::dataDir());
    std::ostringstream configOut;
    const Config cfg{"/nonexistent/config.txt", configOut};  // leafSwitch 20
    WindowState window;
    window.window = test::glTestWindow();
    Camera cam;
    cam.pitch = 35.0f;  // above the planet and the tree
    cam.updateVectors();
    cam.projection = projectionFor(cfg, 160, 90);
    FixedClock clock{1.0};
    FrameLoop loop{cfg, window, cam, clock};

    testing::internal::CaptureStdout();
    // The scene is global, so whatever an earlier test left in it is dropped before this one is
    // built; the release at the end does the same for later tests while the GL context still
    // exists.
    scene.release();
    buildLights(scene);
    buildGeneralScene(scene);
    scene.skybox = std::make_shared<Skybox>();
    testing::internal::GetCapturedStdout();

    auto skyAt = [&](double t) {
        clock.set(t);
        // Puts the previous frame 1/60 s before t, so the jump from 2 to 24 is not seen as one
        // step of 22 seconds.
        loop.setPreviousTime(static_cast<float>(t) - 1.0f / 60.0f);
        const Image frame = renderFrame(loop, 160, 90);
        double r = 0, g = 0, b = 0;
        // Averages a band of 20 rows across the full width, 3200 pixels, so single bright or dark
        // spots hardly move the result.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 160; ++x) {
                const std::uint8_t* p = frame.pixel(x, y);
                r += p[0], g += p[1], b += p[2];
            }
        const double n = 20.0 * 160.0;
        return std::array<double, 3>{r / n, g / n, b / n};
    };
    // Time 2 lies well before the switch at 20, and 24 lies after it; both frames come from the
    // same loop, in rising time order.
    const auto day = skyAt(2.0);
    const auto night = skyAt(24.0);
    EXPECT_GT(day[2], 150.0);
    EXPECT_GT(day[2], day[0] + 40.0);
    // A limit on the sum of the three means: 120 in total, or 40 a channel on average.
    EXPECT_LT(night[0] + night[1] + night[2], 3 * 40.0);

    scene.release();
}

}  // namespace
}  // namespace orv
