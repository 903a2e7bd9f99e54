#include <GL/glew.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_state.h"
#include "render/instance.h"
#include "render/light.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/scene_setup.h"
#include "render/shader.h"
#include "render/texture.h"
#include "support/gl_test_environment.h"
#include "support/maths_matchers.h"
#include "support/scoped_current_path.h"
#include "render/offscreen_target.h"
#include "support/source_paths.h"

namespace orv {
namespace {

using test::near;

Instance placed(Vec3 position, Vec3 rotation, Vec3 scale) { return Instance(position, rotation, scale, {}, {}, {}); }

TEST(InstanceMatrices, RestingInstanceHasIdentityModelAndNormalMatrix) {
    const Instance i = placed({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(i.modelMatrix(), Mat4::identity());
    EXPECT_EQ(i.normalMatrix(), Mat4::identity());
}

TEST(InstanceMatrices, RotationsAreRightHandedAndApplyZThenYThenX) {
    struct Case {
        Vec3 rotation, in, out;
    };
    const Case cases[] = {
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // y first (+z → +x), then x leaves +x alone; the other order would give +x too,
        // so also follow +y: x first would send it to +z and y then to +x.
        {{90, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 90, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation.x << "," << c.rotation.y << "," << c.rotation.z);
        EXPECT_TRUE(near(transformDirection(placed({0, 0, 0}, c.rotation, {1, 1, 1}).modelMatrix(), c.in), c.out));
    }
}

TEST(InstanceMatrices, ScaleThenRotateThenTranslate) {
    const Instance i = placed({1, 2, 3}, {0, 0, 90}, {2, 1, 1});
    EXPECT_TRUE(near(transformPoint(i.modelMatrix(), {1, 0, 0}), {1, 4, 3}));
}

TEST(InstanceMatrices, MirroredSphereNormalsStayOutward) {
    // The scene's sphere: scale (−3, 3, 3). A surface point and its normal map to
    // a point and a normal that still point away from the centre.
    const Instance i = placed({0, 0, 0}, {0, 0, 0}, {-3, 3, 3});
    const Vec3 n = normalize({1, 1, 1});
    const Vec3 worldPoint = transformPoint(i.modelMatrix(), 5.0f * n);
    const Vec3 worldNormal = normalize(transformDirection(i.normalMatrix(), n));
    EXPECT_TRUE(near(worldNormal, normalize(worldPoint)));
}

// --- Drawing, on the real driver ------------------------------------------

std::string fixture(const char* name) { return orv::test::testDir("render") + "/fixtures/" + name; }

Mat4 matrixUniform(GLuint program, const char* name) {
    Mat4 m;
    glGetUniformfv(program, glGetUniformLocation(program, name), m.m.data());
    return m;
}

// Builds the demo's lights and general scene from the data folder, as start-up
// does, with the fireworks lights dark as the timeline keeps them before t = 55.
class SceneTest : public testing::Test {
protected:
    void SetUp() override {
        {
            const test::ScopedCurrentPath inData(orv::test::dataDir());
            testing::internal::CaptureStdout();
            buildLights(scene);
            buildGeneralScene(scene);
            log = testing::internal::GetCapturedStdout();
        }
        for (const auto& light : {scene.fireworksLight1, scene.fireworksLight2}) {
            light->diffuse = light->specular = {0, 0, 0};
        }
    }
    void TearDown() override {
        scene.release();
        glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    std::string log;
};

TEST_F(SceneTest, GeneralSceneIsTheTexturedMirroredSphere) {
    EXPECT_EQ(log,
              "Compiling shader: ./shaders/general_shader.vert\n"
              "Compiling shader: ./shaders/general_shader.frag\n"
              "Creating program\n");
    const Instance& sphere = *scene.sphereInstance;
    EXPECT_EQ(sphere.position, (Vec3{0, 0, 0}));
    EXPECT_EQ(sphere.rotation, (Vec3{0, 0, 0}));
    EXPECT_EQ(sphere.scale, (Vec3{-3, 3, 3}));
    EXPECT_EQ(sphere.mesh->indexCount, 24576u);
    EXPECT_EQ(sphere.shader, scene.generalShader);
    EXPECT_EQ(sphere.material->texture, scene.sphereTexture);
    EXPECT_EQ(sphere.material->ambient, (Vec3{0.05f, 0.05f, 0.05f}));
    EXPECT_EQ(sphere.material->diffuse, (Vec3{1, 1, 1}));
    EXPECT_EQ(sphere.material->specular, (Vec3{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(sphere.material->shininess, 20.0f);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, scene.sphereTexture->texture.get());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_GT(width, 1) << "the planet texture did not load";
}

TEST_F(SceneTest, DrawSetsMatricesAndLeavesTheDocumentedState) {
    auto& instance = *scene.sphereInstance;
    instance.position = {1, 2, 3};
    instance.rotation = {10, 20, 30};
    const Mat4 view = lookAt({0, 0, 50}, {0, 0, -1}, {0, 1, 0});
    const Mat4 projection = perspective(0.8f, 1.5f, 0.1f, 100.0f);
    glEnable(GL_CULL_FACE);  // the draw must leave culling off whatever it found

    instance.draw(view, projection, scene.sceneLights);

    const GLuint program = scene.generalShader->program.get();
    EXPECT_EQ(matrixUniform(program, "ModelMatrix"), instance.modelMatrix());
    EXPECT_EQ(matrixUniform(program, "ViewMatrix"), view);
    EXPECT_EQ(matrixUniform(program, "ProjectionMatrix"), projection);
    EXPECT_EQ(matrixUniform(program, "NormalMatrix"), instance.normalMatrix());

    GLint current = 0, vertexArray = -1, active = 0, bound = 0, source = 0, destination = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(static_cast<GLuint>(current), program);
    EXPECT_EQ(vertexArray, 0);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(bound), scene.sphereTexture->texture.get());
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(SceneTest, EmptyMeshesStillGetTheirUniformsAndDrawNothing) {
    testing::internal::CaptureStdout();
    auto noFaces = std::make_shared<Mesh>(fixture("no_faces.obj").c_str());
    auto missing = std::make_shared<Mesh>(fixture("no_such_model.obj").c_str());
    testing::internal::GetCapturedStdout();
    for (const auto& mesh : {noFaces, missing}) {
        Instance instance({4, 5, 6}, {0, 0, 0}, {1, 1, 1}, mesh, scene.generalShader,
                          scene.sphereInstance->material);
        glUseProgram(0);
        instance.draw(Mat4::identity(), Mat4::identity(), scene.sceneLights);
        EXPECT_EQ(matrixUniform(scene.generalShader->program.get(), "ModelMatrix"), instance.modelMatrix());
    }
}

// Renders the scene's sphere into an offscreen RGBA + depth target.
struct Frame {
    int size;
    std::vector<unsigned char> rgba;
    std::vector<float> depth;

    const unsigned char* at(int x, int y) const { return &rgba[static_cast<std::size_t>((y * size + x) * 4)]; }
    float luminance(int x, int y) const { return 0.3f * at(x, y)[0] + 0.59f * at(x, y)[1] + 0.11f * at(x, y)[2]; }
    float depthAt(int x, int y) const { return depth[static_cast<std::size_t>(y * size + x)]; }
};

constexpr float kFov = 45.0f * kDegreesToRadians;
const Vec3 kEye{0, 0, 50};

Frame render(Instance& instance, int size) {
    const OffscreenTarget target(size, size);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LESS);
    instance.draw(lookAt(kEye, {0, 0, -1}, {0, 1, 0}), perspective(kFov, 1.0f, 0.1f, 100.0f), scene.sceneLights);

    Frame frame{size, std::vector<unsigned char>(static_cast<std::size_t>(size * size * 4)),
                std::vector<float>(static_cast<std::size_t>(size * size))};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_FLOAT, frame.depth.data());

    return frame;
}

// Window depth of a point at this distance in front of the eye.
float windowDepth(float distance) {
    const Mat4 p = perspective(kFov, 1.0f, 0.1f, 100.0f);
    const float ndc = (p(2, 2) * -distance + p(3, 2)) / distance;
    return 0.5f * ndc + 0.5f;
}

TEST_F(SceneTest, SphereIsLitTexturedAndShowsItsOutside) {
    constexpr int kSize = 256;
    const Frame frame = render(*scene.sphereInstance, kSize);
    // Kept beside the test binary for a look: the sphere as the demo draws it.
    // The encoder's flip is a switch of the whole program, which writePng shares.
    stbi_flip_vertically_on_write(1);
    stbi_write_png("sphere_render.png", kSize, kSize, 4, frame.rgba.data(), kSize * 4);
    stbi_flip_vertically_on_write(0);

    // Radius 15 at distance 50 under a 45° field of view: about 97 pixels.
    const int c = kSize / 2;
    for (const auto& [x, y] : {std::pair{2, 2}, {kSize - 3, 2}, {2, kSize - 3}, {kSize - 3, kSize - 3}, {c + 104, c}}) {
        const unsigned char* p = frame.at(x, y);
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << "sky at " << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{c, c}, {c + 90, c}, {c - 90, c}, {c, c + 90}, {c, c - 90}}) {
        const unsigned char* p = frame.at(x, y);
        EXPECT_GT(p[0] + p[1] + p[2], 10) << "sphere at " << x << "," << y;
    }

    // Reddish from the texture where the sun shines.
    const unsigned char* lit = frame.at(c, c + 40);
    EXPECT_GT(lit[0], lit[1]);
    EXPECT_GT(lit[1], lit[2]);
    EXPECT_GT(lit[0], 80);

    // The sun stands high above: the upper half is brighter than the lower.
    float upper = 0, lower = 0;
    for (int dx = -30; dx <= 30; dx += 5) {
        upper += frame.luminance(c + dx, c + 60);
        lower += frame.luminance(c + dx, c - 60);
    }
    EXPECT_GT(upper, 2.0f * lower);

    // The near hemisphere was drawn (front faces after the mirror), not the far one.
    EXPECT_NEAR(frame.depthAt(c, c), windowDepth(35.0f), 2e-4f);
}

TEST_F(SceneTest, UnmirroredSphereShowsOnlyItsInside) {
    Instance& sphere = *scene.sphereInstance;
    sphere.scale = {3, 3, 3};
    const Frame frame = render(sphere, 64);
    EXPECT_NEAR(frame.depthAt(32, 32), windowDepth(65.0f), 2e-4f);
}

TEST_F(SceneTest, WithoutTextureTheSphereIsGrey) {
    scene.sphereInstance->material->texture = nullptr;
    const Frame frame = render(*scene.sphereInstance, 64);
    const unsigned char* lit = frame.at(32, 42);
    EXPECT_GT(lit[0], 60);
    EXPECT_NEAR(lit[0], lit[1], 1);
    EXPECT_NEAR(lit[1], lit[2], 1);
}

}  // namespace
}  // namespace orv
