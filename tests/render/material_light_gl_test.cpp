/*
 * Uploads materials and light collections to a real shader program, then asks GL for the values
 * that arrived. The suite compiles one program and shares it among its tests; SetUp makes it
 * current before each test, because glUniform calls act on the current program. The read-back
 * helpers find a uniform by name and query that same program. Several tests first put GL into a
 * state that differs from the expected result, so a check passes only if the upload did the work.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "app/scene_state.h"
#include "render/light.h"
#include "render/material.h"
#include "render/scene_setup.h"
#include "render/shader.h"
#include "render/texture.h"
#include "support/gl_test_environment.h"
#include "support/source_paths.h"

namespace orv {
namespace {

// Uniform values are read back from the general program, the one the demo draws with.
class UniformTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string dir = orv::test::dataDir() + "/shaders/";
        // Building the shader prints its progress to standard output; the capture keeps that out
        // of the test log and the text is dropped.
        testing::internal::CaptureStdout();
        shader() = std::make_shared<Shader>((dir + "general_shader.vert").c_str(), (dir + "general_shader.frag").c_str());
        testing::internal::GetCapturedStdout();
    }
    // Dropped at the end of the suite, because deleting a GL program needs a context and static
    // destruction may come too late for that.
    static void TearDownTestSuite() { shader().reset(); }
    // Returns a reference to a function-local static, so set-up can fill the pointer and tear-down
    // can empty it.
    static std::shared_ptr<Shader>& shader() {
        static std::shared_ptr<Shader> s;
        return s;
    }

    void SetUp() override { glUseProgram(shader()->program.get()); }
    void TearDown() override {
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // GL ignores a glUniform call at location -1 without an error, so a misspelt name or a uniform
    // the linker dropped would go unnoticed without this check. The failure is not fatal; the
    // caller still gets -1.
    static GLint location(const std::string& name) {
        const GLint l = glGetUniformLocation(shader()->program.get(), name.c_str());
        EXPECT_NE(l, -1) << name << " is not an active uniform";
        return l;
    }
    static Vec3 vec3(const std::string& name) {
        std::array<float, 3> v{};
        glGetUniformfv(shader()->program.get(), location(name), v.data());
        return {v[0], v[1], v[2]};
    }
    static float real(const std::string& name) {
        float v = 0;
        glGetUniformfv(shader()->program.get(), location(name), &v);
        return v;
    }
    static GLint integer(const std::string& name) {
        GLint v = 0;
        glGetUniformiv(shader()->program.get(), location(name), &v);
        return v;
    }
    // GL reports the 2D binding of the active unit only, so the unit is switched for the query and
    // then put back. The tests check the active unit after calling this, so the restore matters.
    static GLint binding(GLenum unit) {
        GLint active = 0, bound = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glActiveTexture(unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glActiveTexture(static_cast<GLenum>(active));
        return bound;
    }
};

// No image is needed, since the tests compare texture names and never look at pixels.
std::shared_ptr<Texture> fallbackTexture() {
    return std::make_shared<Texture>("no_such_file.png", GL_TEXTURE_2D, GL_TEXTURE0, GL_RGBA, GL_UNSIGNED_BYTE);
}

TEST_F(UniformTest, TexturedMaterialSetsItsValuesAndBindsItsTextureOnUnitZero) {
    auto first = fallbackTexture();
    auto second = fallbackTexture();
    Material material({0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, 17.0f, first);
    // With unit 4 active, the upload has to select unit 0 itself; otherwise the texture would land
    // on unit 4.
    glActiveTexture(GL_TEXTURE4);

    material.upload(shader());
    EXPECT_EQ(vec3("material.ambient"), (Vec3{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(vec3("material.diffuse"), (Vec3{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(vec3("material.specular"), (Vec3{0.7f, 0.8f, 0.9f}));
    EXPECT_EQ(real("material.shininess"), 17.0f);
    EXPECT_EQ(integer("use_texture"), 1);
    EXPECT_EQ(integer("sampler"), 0);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(binding(GL_TEXTURE0)), first->texture.get());

    // A replaced texture is what the next upload binds.
    material.texture = second;
    material.upload(shader());
    EXPECT_EQ(static_cast<GLuint>(binding(GL_TEXTURE0)), second->texture.get());
}

TEST_F(UniformTest, MaterialWithoutTextureLeavesBindingsAndStillSetsTheSampler) {
    auto elsewhere = fallbackTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, elsewhere->texture.get());
    glActiveTexture(GL_TEXTURE2);
    // Unit 2 active and sampler 5 are both values the upload would not choose. Afterwards the
    // sampler must be 0 even without a texture, while the active unit and the texture on unit 0
    // must be as they were.
    glUniform1i(location("sampler"), 5);

    const Material material({0.05f, 0.05f, 0.05f}, {1, 1, 1}, {0.1f, 0.1f, 0.1f}, 20.0f, nullptr);
    material.upload(shader());
    EXPECT_EQ(integer("use_texture"), 0);
    EXPECT_EQ(integer("sampler"), 0);
    EXPECT_EQ(static_cast<GLuint>(binding(GL_TEXTURE0)), elsewhere->texture.get());
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE2);
}

TEST_F(UniformTest, CollectionSetsCountAndEveryMemberOfItsLightsOnly) {
    // Gives each number of a light its own offset from base, so two swapped fields show up as a
    // wrong value. Bases 0 and 10 keep the two lights apart as well.
    auto light = [](float base, std::int32_t type) {
        return std::make_shared<Light>(Light{{base + 0.01f, base + 0.02f, base + 0.03f},
                                             {base + 0.04f, base + 0.05f, base + 0.06f},
                                             {base + 0.07f, base + 0.08f, base + 0.09f},
                                             {base + 1, base + 2, base + 3},
                                             {base + 4, base + 5, base + 6},
                                             base + 0.5f,
                                             base + 7,
                                             type});
    };
    const LightCollection lights({light(0, 0), light(10, 2)});
    // A third slot, beyond the collection, must keep what it had.
    glUniform3f(location("light_group[2].ambient"), 9, 9, 9);
    glUniform1i(location("light_group[2].light_type"), 9);

    lights.upload(shader());
    EXPECT_EQ(integer("light_amount"), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // For the second light i = 1 and b = 10, so its cutoff is 10.5, its exponent 17 and its
        // type 2. Exact comparison works because both sides do the same float additions.
        const float b = 10.0f * static_cast<float>(i);
        const std::string p = "light_group[" + std::to_string(i) + "]";
        EXPECT_EQ(vec3(p + ".ambient"), (Vec3{b + 0.01f, b + 0.02f, b + 0.03f}));
        EXPECT_EQ(vec3(p + ".diffuse"), (Vec3{b + 0.04f, b + 0.05f, b + 0.06f}));
        EXPECT_EQ(vec3(p + ".specular"), (Vec3{b + 0.07f, b + 0.08f, b + 0.09f}));
        EXPECT_EQ(vec3(p + ".position"), (Vec3{b + 1, b + 2, b + 3}));
        EXPECT_EQ(vec3(p + ".spot_direction"), (Vec3{b + 4, b + 5, b + 6}));
        EXPECT_EQ(real(p + ".spot_cos_cutoff"), b + 0.5f);
        EXPECT_EQ(real(p + ".spot_exponent"), b + 7);
        EXPECT_EQ(integer(p + ".light_type"), 2 * i);
    }
    EXPECT_EQ(vec3("light_group[2].ambient"), (Vec3{9, 9, 9}));
    EXPECT_EQ(integer("light_group[2].light_type"), 9);
}

// The sun sits in slot 0 of both collections as one shared object, so a single assignment must
// reach both uploads. Slot 1 differs between them and shows which collection was uploaded last.
TEST_F(UniformTest, SharedSunChangeShowsInBothCollections) {
    buildLights(scene);
    scene.sunLight->diffuse = {0.3f, 0.3f, 0.3f};
    scene.sceneLights->upload(shader());
    EXPECT_EQ(vec3("light_group[0].diffuse"), (Vec3{0.3f, 0.3f, 0.3f}));
    EXPECT_EQ(vec3("light_group[1].position"), (Vec3{0, 30, -2}));

    // A new value is needed here: with 0.3 kept, slot 0 would still hold the first upload's result
    // and the check would prove nothing.
    scene.sunLight->diffuse = {0.1f, 0.1f, 0.1f};
    scene.leafLights->upload(shader());
    EXPECT_EQ(vec3("light_group[0].diffuse"), (Vec3{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(vec3("light_group[1].position"), (Vec3{10, 20, 20}));
    // The scene outlives this test, so it is released here. The checks above are all non-fatal, so
    // this line is reached even when one fails.
    scene.release();
}

}  // namespace
}  // namespace orv
