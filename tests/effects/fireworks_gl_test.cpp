// The fireworks on the real driver: their buffers, the compute step's effect on
// the particle records, the draw's GL state and what the demo frame shows.
#include "effects/fireworks.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/globals.h"
#include "render/offscreen_target.h"
#include "config/config.h"
#include "support/demo_scene.h"
#include "support/frame_pixels.h"
#include "support/gl_test_environment.h"
#include "support/scoped_current_path.h"
#include "support/source_paths.h"

namespace orv {
namespace {

struct Record {
    float x, y, z, w;
};

std::vector<Record> readRecords(GLuint buffer, std::uint32_t count) {
    std::vector<Record> records(count);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Record)),
                       records.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    return records;
}

// A particle's identity in state.w: a whole number of magnitude 1..2^24-1,
// positive for a rocket and negative for a star.
bool isIdentity(float w) { return std::trunc(w) == w && std::abs(w) >= 1.0f && std::abs(w) < 16777216.0f; }

std::vector<float> sortedIdentities(const std::vector<Record>& states) {
    std::vector<float> ids;
    for (const Record& s : states) ids.push_back(s.w);
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool allDistinct(const std::vector<float>& sorted) {
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

GLint bufferSize(GLenum target, GLuint buffer) {
    GLint size = -1;
    glBindBuffer(target, buffer);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    glBindBuffer(target, 0);
    return size;
}

GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// A system like the demo's first, with its own capacity, built from the data
// folder's shaders (or from another folder's).
std::unique_ptr<Fireworks> makeSystem(std::uint32_t capacity, const std::filesystem::path& folder = orv::test::dataDir()) {
    auto f = std::make_unique<Fireworks>();
    f->nearPlane = 0.1f;
    f->farPlane = 100.0f;
    f->capacity = capacity;
    f->rocketLifetime = 3.0f;
    f->starLifetime = 3.0f;
    f->pointSize = 0.02f;
    f->launchDuration = 6.0f;
    f->launching = true;
    f->launchRate = 15.0;
    f->starsPerBurst = 1800;
    f->launchMover = std::make_unique<ParticleLinear>(Vec3{0, 15.5f, 0}, Vec3{3, 15.5f, 0}, 2.0f, 0.0f);
    const test::ScopedCurrentPath inFolder(folder);
    f->createResources();
    return f;
}

// The fireworks' updates print progress; keep it out of the test log.
void quietUpdate(Fireworks& f, float dt, float t = 0.0f) {
    testing::internal::CaptureStdout();
    f.update(dt, t);
    testing::internal::GetCapturedStdout();
}

TEST(FireworksSetup, BuildsFourSystemsWithTheirBuffersArraysAndPrograms) {
    {
        const test::ScopedCurrentPath inData(orv::test::dataDir());
        FixedClock clock(12.5);
        setupFireworks(clock);
    }

    struct Expected {
        Fireworks* system;
        float rocket, star, duration, startX, endX;
    };
    const Expected systems[] = {{fireworks1, 4, 5, 5, 0, 3}, {fireworks2, 3, 3, 7, 2, 5},
                                {fireworks3, 3, 3, 6, -2, 0}, {fireworks4, 3, 3, 6, 2, 1}};
    for (const Expected& e : systems) {
        ASSERT_NE(e.system, nullptr);
        const Fireworks& f = *e.system;
        EXPECT_EQ(f.capacity, 200000u);
        EXPECT_EQ(f.activeCount, 0u);
        EXPECT_EQ(f.nearPlane, config.nearZ);
        EXPECT_EQ(f.farPlane, config.farZ);
        EXPECT_EQ(f.rocketLifetime, e.rocket);
        EXPECT_EQ(f.starLifetime, e.star);
        EXPECT_EQ(f.launchDuration, e.duration);
        EXPECT_TRUE(f.launching);
        EXPECT_EQ(f.starsPerBurst, 1800u);
        const auto* mover = dynamic_cast<const ParticleLinear*>(f.launchMover.get());
        ASSERT_NE(mover, nullptr);
        EXPECT_EQ(mover->start, (Vec3{e.startX, 15.5f, 0}));
        EXPECT_EQ(mover->end, (Vec3{e.endX, 15.5f, 0}));
        EXPECT_EQ(mover->startTime, 12.5f) << "the movers start at the clock's time";
        EXPECT_EQ(mover->period, 2.0f);

        for (int set = 0; set < 2; ++set) {
            for (const GLuint buffer : {f.positionArrays[set].get(), f.stateArrays[set].get(), f.colourArrays[set].get()}) {
                EXPECT_EQ(bufferSize(GL_SHADER_STORAGE_BUFFER, buffer), 3200000);
            }
            glBindVertexArray(f.vertexArrays[set].get());
            const std::array<GLuint, 2> sources{f.positionArrays[set].get(), f.colourArrays[set].get()};
            for (GLuint attribute = 0; attribute < 2; ++attribute) {
                GLint enabled = 0, buffer = 0, size = 0, type = 0, normalised = 1;
                glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
                glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
                glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
                glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
                glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalised);
                EXPECT_TRUE(enabled);
                EXPECT_EQ(static_cast<GLuint>(buffer), sources[attribute]) << "set " << set;
                EXPECT_EQ(size, 4);
                EXPECT_EQ(type, GL_FLOAT);
                EXPECT_FALSE(normalised);
            }
            glBindVertexArray(0);
        }
        EXPECT_EQ(bufferSize(GL_ATOMIC_COUNTER_BUFFER, f.counterBuffer.get()), 4);

        GLint linked = GL_FALSE, groupSize[3] = {};
        glGetProgramiv(f.computeProgram.get(), GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked);
        glGetProgramiv(f.computeProgram.get(), GL_COMPUTE_WORK_GROUP_SIZE, groupSize);
        EXPECT_EQ(groupSize[0], 256);
        EXPECT_EQ(groupSize[1], 1);
        glGetProgramiv(f.renderProgram.get(), GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked);
    }
    for (const auto& record : readRecords(fireworks4->colourArrays[1].get(), 1000)) {
        ASSERT_EQ(record.x + record.y + record.z + record.w, 0.0f) << "buffers start zeroed";
    }
}

// The buffers and programs of all four systems, set by set.
std::vector<GLuint> fireworksNames() {
    std::vector<GLuint> names;
    for (const Fireworks* f : {fireworks1, fireworks2, fireworks3, fireworks4}) {
        for (std::size_t set = 0; set < 2; ++set) {
            names.insert(names.end(), {f->positionArrays[set].get(), f->stateArrays[set].get(),
                                       f->colourArrays[set].get()});
        }
        names.push_back(f->counterBuffer.get());
    }
    return names;
}

TEST(FireworksSetup, ASecondSetUpAndTheReleaseDeleteTheSystemsBuffers) {
    std::vector<GLuint> first;
    {
        const test::ScopedCurrentPath inData(orv::test::dataDir());
        FixedClock clock(0.0);
        setupFireworks(clock);
        first = fireworksNames();
        setupFireworks(clock);
    }
    const std::vector<GLuint> second = fireworksNames();
    // GL may hand a deleted name out again; a name of the first systems that the
    // second do not use must be gone.
    for (const GLuint name : first) {
        if (std::find(second.begin(), second.end(), name) == second.end()) {
            EXPECT_FALSE(glIsBuffer(name)) << "buffer " << name << " of the replaced systems";
        }
    }

    releaseFireworks();
    for (Fireworks* f : {fireworks1, fireworks2, fireworks3, fireworks4}) EXPECT_EQ(f, nullptr);
    for (const GLuint name : second) EXPECT_FALSE(glIsBuffer(name)) << "buffer " << name;
}

TEST(FireworksUpdate, LaunchesRisesBurstsAndBurnsOutThroughBothSets) {
    auto f = makeSystem(200000);
    f->launchMover.reset();  // keep the launch point fixed
    f->launchPosition = {1.0f, 15.5f, 0.0f};

    quietUpdate(*f, 0.2f);  // 3 rockets
    EXPECT_EQ(f->activeCount, 3u);
    EXPECT_EQ(f->currentSet, 1);
    GLuint uniform = 99;
    glGetUniformuiv(f->computeProgram.get(), glGetUniformLocation(f->computeProgram.get(), "SpawnRockets"), &uniform);
    EXPECT_EQ(uniform, 3u);
    glGetUniformuiv(f->computeProgram.get(), glGetUniformLocation(f->computeProgram.get(), "ActiveCount"), &uniform);
    EXPECT_EQ(uniform, 0u) << "the count before the step";

    const auto launched = readRecords(f->positionArrays[1].get(), 3);
    for (const Record& p : launched) {
        EXPECT_EQ(p.x, 1.0f) << "a rocket starts at LaunchPosition";
        EXPECT_EQ(p.y, 15.5f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(p.w, 3.0f) << "a new rocket has its whole lifetime";
    }
    const auto rockets = readRecords(f->stateArrays[1].get(), 3);
    for (const Record& s : rockets) {
        EXPECT_GT(s.y, 0.0f) << "rockets climb";
        EXPECT_TRUE(isIdentity(s.w) && s.w > 0.0f) << "a rocket's identity: " << s.w;
    }
    EXPECT_TRUE(allDistinct(sortedIdentities(rockets))) << "each rocket of the step has its own";

    f->launching = false;
    quietUpdate(*f, 0.5f);
    EXPECT_EQ(f->activeCount, 3u);
    EXPECT_EQ(f->currentSet, 0) << "after an even number of steps set 0 holds the particles";
    for (const Record& p : readRecords(f->positionArrays[0].get(), 3)) {
        EXPECT_GT(p.y, 16.5f);
        EXPECT_NEAR(p.w, 2.5f, 1e-5f);
    }
    EXPECT_EQ(sortedIdentities(readRecords(f->stateArrays[0].get(), 3)), sortedIdentities(rockets))
        << "rockets keep their identities from launch";

    quietUpdate(*f, 2.6f);  // the rockets' lifetime runs out: each bursts
    EXPECT_EQ(f->activeCount, 3u * 1800u);
    const auto born = readRecords(f->positionArrays[1].get(), f->activeCount);
    const auto stars = readRecords(f->stateArrays[1].get(), f->activeCount);
    const auto colours = readRecords(f->colourArrays[1].get(), f->activeCount);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        ASSERT_EQ(born[i].w, 3.0f) << "star " << i << " has the whole StarTTL";
        ASSERT_TRUE(isIdentity(stars[i].w) && stars[i].w < 0.0f) << "star " << i << ": " << stars[i].w;
        ASSERT_GT(colours[i].x + colours[i].y + colours[i].z, 0.1f) << "star " << i << " has a colour";
    }
    // A burst takes one block of slots; its stars' identities are its own.
    for (std::size_t burst = 0; burst < 3; ++burst) {
        const auto first = stars.begin() + static_cast<std::ptrdiff_t>(burst * 1800);
        EXPECT_TRUE(allDistinct(sortedIdentities({first, first + 1800}))) << "burst " << burst;
    }

    // Stars may dim early, but every one stays alive and counted for StarTTL.
    quietUpdate(*f, 1.0f);
    EXPECT_EQ(sortedIdentities(readRecords(f->stateArrays[0].get(), f->activeCount)), sortedIdentities(stars))
        << "stars keep their identities from the burst";
    quietUpdate(*f, 1.9f);
    EXPECT_EQ(f->activeCount, 3u * 1800u) << "stars live on until StarTTL";
    quietUpdate(*f, 0.2f);
    EXPECT_EQ(f->activeCount, 0u) << "and burn out when it ends";
}

TEST(FireworksUpdate, BurstsThatOverflowTheArraysAreCutAtCapacity) {
    auto f = makeSystem(4000);
    f->launchMover.reset();
    f->launchPosition = {0.0f, 15.5f, 0.0f};
    quietUpdate(*f, 0.2f);  // 3 rockets, 5400 stars to come
    f->launching = false;
    quietUpdate(*f, 3.5f);
    EXPECT_EQ(f->activeCount, 4000u);
    const auto positions = readRecords(f->positionArrays[0].get(), 4000);
    for (std::size_t i = 0; i < positions.size(); ++i) ASSERT_GT(positions[i].w, 0.0f) << "record " << i;
}

TEST(FireworksUpdate, PrintsTheCountBeforeTheStepOnceTheSharedTimerPassesASecond) {
    auto f = makeSystem(20000);
    quietUpdate(*f, 0.2f);  // 3 rockets
    testing::internal::CaptureStdout();
    f->update(1.01f, 0.0f);  // passes the second whatever the timer held
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Active particles: 3\n");
    f->resetBuffers();
    EXPECT_EQ(f->activeCount, 0u);
}

TEST(FireworksDraw, AddsSoftColouredPointsAndLeavesTheAgreedState) {
    auto f = makeSystem(20000);
    f->launchMover.reset();
    f->launchPosition = {0.0f, 0.0f, -10.0f};
    quietUpdate(*f, 0.2f);
    f->launching = false;
    quietUpdate(*f, 3.0f);  // bursts
    quietUpdate(*f, 1.0f);  // and opens
    ASSERT_EQ(f->activeCount, 3u * 1800u);
    // The eye 12 units in front of the burst that holds the first star.
    const Record star = readRecords(f->positionArrays[0].get(), 1)[0];
    const Vec3 burstPoint{star.x, star.y, star.z};

    constexpr int kSize = 128;
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glViewport(0, 0, kSize, kSize);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);

    const Mat4 view = lookAt(burstPoint + Vec3{0, 0, 12}, {0, 0, -1}, {0, 1, 0});
    const Mat4 projection = perspective(60.0f * kDegreesToRadians, 1.0f, 0.1f, 100.0f);
    f->draw(view, projection, kSize, kSize);

    std::vector<unsigned char> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0, darker = 0;
    for (int i = 0; i < kSize * kSize; ++i) {
        const unsigned char* p = &pixels[static_cast<std::size_t>(i) * 4];
        if (p[0] > 40 || p[1] > 40 || p[2] > 40) ++lit;
        if (p[0] < 25 || p[1] < 25 || p[2] < 25) ++darker;
    }
    EXPECT_GT(lit, 200) << "the bursts light the target";
    EXPECT_EQ(darker, 0) << "light is only added to what is there";

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE4);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);

    const GLuint program = f->renderProgram.get();
    Mat4 got;
    glGetUniformfv(program, glGetUniformLocation(program, "ModelViewMatrix"), got.m.data());
    EXPECT_EQ(got, view);
    glGetUniformfv(program, glGetUniformLocation(program, "ProjectionMatrix"), got.m.data());
    EXPECT_EQ(got, projection);
    float screen[2] = {}, size = 0;
    glGetUniformfv(program, glGetUniformLocation(program, "screenDimensions"), screen);
    EXPECT_EQ(screen[0], kSize);
    EXPECT_EQ(screen[1], kSize);
    glGetUniformfv(program, glGetUniformLocation(program, "ParticleSize"), &size);
    EXPECT_EQ(size, 0.02f);

    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &framebuffer);
}

TEST(FireworksFailures, BrokenShadersAreReportedAndTheSystemStaysDarkWithoutGlErrors) {
    const auto folder = std::filesystem::temp_directory_path() / "orvenna_fireworks_broken";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "shaders");
    const auto data = std::filesystem::path(orv::test::dataDir()) / "shaders";
    std::filesystem::copy_file(data / "fireworks.vert", folder / "shaders" / "fireworks.vert");
    std::filesystem::copy_file(data / "fireworks.frag", folder / "shaders" / "fireworks.frag");
    std::ofstream(folder / "shaders" / "fireworks.geo") << "#version 460 core\nnot glsl\n";
    // No compute shader at all.

    testing::internal::CaptureStderr();
    std::unique_ptr<Fireworks> f;
    int compileErrors = 0;
    {
        const test::ExpectedGlErrors expected(test::GlErrorSource::ShaderCompiler);
        f = makeSystem(1000, folder);
        compileErrors = expected.count();
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_GT(compileErrors, 0) << "the driver reports the failed compiles";
    EXPECT_NE(errors.find("Failed to open shader file: ./shaders/FireworkParticles.comp"), std::string::npos);
    EXPECT_NE(errors.find("Error compiling shader: ./shaders/fireworks.geo"), std::string::npos);
    EXPECT_NE(errors.find("Error linking fireworks renderProgram:\n"), std::string::npos) << errors;

    quietUpdate(*f, 0.5f);
    EXPECT_EQ(f->activeCount, 0u) << "nothing computes without a compute program";
    f->draw(Mat4::identity(), Mat4::identity(), 64, 64);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glActiveTexture(GL_TEXTURE0);
    std::filesystem::remove_all(folder);
}

// Sparks are cut to where they still add half a step of an 8-bit channel and
// drawn as one triangle around that disc, and the faintest are not drawn at
// all: the same bursts drawn so and drawn as whole squares, every spark,
// give the same pixels, both while the bursts open and while they fade.
TEST(FireworksDraw, CuttingTheSparksToWhatShowsChangesNoPixel) {
    const auto folder = std::filesystem::temp_directory_path() / "orvenna_fireworks_whole_sparks";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "shaders");
    const auto data = std::filesystem::path(orv::test::dataDir()) / "shaders";
    for (const char* name : {"fireworks.vert", "fireworks.frag", "FireworkParticles.comp"}) {
        std::filesystem::copy_file(data / name, folder / "shaders" / name);
    }
    // What a spark is: a square of ParticleSize · (0.35 + 0.65 a) across, the
    // fragment stage's falloff over it; sparks of a ≤ 0.03, behind the eye or
    // off screen not drawn.
    std::ofstream(folder / "shaders" / "fireworks.geo") << R"(#version 460 core
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
uniform mat4 ProjectionMatrix;
uniform vec2 screenDimensions;
uniform float ParticleSize;
in vec4 vColour[];
out vec4 gColour;
out vec2 gCorner;
void main() {
    vec4 colour = vColour[0];
    if (colour.a <= 0.03) return;
    vec4 centre = ProjectionMatrix * gl_in[0].gl_Position;
    if (centre.w <= 0.0) return;
    if (any(greaterThan(abs(centre.xy), vec2(1.05 * centre.w)))) return;
    float aspect = screenDimensions.y / max(screenDimensions.x, 1.0);
    float half_size = 0.5 * ParticleSize * (0.35 + 0.65 * colour.a) * centre.w;
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int k = 0; k < 4; ++k) {
        gl_Position = centre + vec4(corners[k] * vec2(half_size * aspect, half_size), 0.0, 0.0);
        gColour = colour;
        gCorner = corners[k];
        EmitVertex();
    }
    EndPrimitive();
}
)";

    auto cut = makeSystem(20000);
    auto whole = makeSystem(1000, folder);
    cut->launchMover.reset();
    cut->launchPosition = {0.0f, 0.0f, -10.0f};
    quietUpdate(*cut, 0.2f);
    cut->launching = false;
    quietUpdate(*cut, 3.0f);  // bursts
    const Record star = readRecords(cut->positionArrays[0].get(), 1)[0];
    const Mat4 view = lookAt(Vec3{star.x, star.y, star.z} + Vec3{0, 0, 12}, {0, 0, -1}, {0, 1, 0});
    const Mat4 projection = perspective(60.0f * kDegreesToRadians, 1.0f, 0.1f, 100.0f);

    constexpr int kSize = 160;
    const OffscreenTarget target(kSize, kSize);
    const auto render = [&] {
        glClearColor(0.05f, 0.05f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        cut->draw(view, projection, kSize, kSize);
        return readFramebuffer(kSize, kSize).rgba;
    };
    for (const float step : {1.0f, 1.3f}) {  // opened; then fading
        quietUpdate(*cut, step);
        const auto withCut = render();
        std::swap(cut->renderProgram, whole->renderProgram);
        const auto withWholeSquares = render();
        std::swap(cut->renderProgram, whole->renderProgram);
        const auto lit = std::count_if(withCut.begin(), withCut.end(), [](std::uint8_t c) { return c > 40; });
        EXPECT_GT(lit, 200) << "the bursts show";
        // The same pixels, but for rounding: the triangle's edges give the
        // rasteriser other interpolation set-ups, whose last bits may tip a
        // channel that sits on a half step to the next level.
        int changed = 0;
        int largest = 0;
        for (std::size_t i = 0; i < withCut.size(); ++i) {
            const int difference = std::abs(int{withCut[i]} - int{withWholeSquares[i]});
            changed += difference > 0 ? 1 : 0;
            largest = std::max(largest, difference);
        }
        EXPECT_LE(largest, 1) << "after " << step << " s more";
        EXPECT_LE(changed, static_cast<int>(withCut.size()) / 100) << "after " << step << " s more";
    }
    glActiveTexture(GL_TEXTURE0);
    std::filesystem::remove_all(folder);
}

// The step hands out the write set's slots in whatever order its invocations
// reach the counter, and on the software driver that order changes from run to
// run. What a particle looks like must not: the same history, run twice, draws
// the same pictures while the rockets flicker among opening bursts and while
// the dying stars twinkle. Only the order of the additive blend may differ,
// which tips a channel that sits on a half step by one level.
TEST(FireworksDraw, TheSameHistoryDrawsTheSamePicturesWhateverOrderTheSlotsComeIn) {
    constexpr int kSize = 256;
    // A fixed eye in front of the whole field of bursts.
    const Mat4 view = lookAt(Vec3{1.5f, 32.0f, 38.0f}, {0, 0, -1}, {0, 1, 0});
    const Mat4 projection = perspective(60.0f * kDegreesToRadians, 1.0f, 0.1f, 200.0f);
    const auto history = [&] {
        auto f = makeSystem(60000);
        f->launchDuration = 1.5f;  // about 22 rockets, bursting from 3 s on
        const OffscreenTarget target(kSize, kSize);
        std::vector<std::vector<std::uint8_t>> frames;
        for (int step = 1; step <= 110; ++step) {
            quietUpdate(*f, 0.05f, 0.05f * static_cast<float>(step));
            // Rockets among fresh bursts; then stars twinkling as they die.
            if (step == 80 || step == 90 || step == 95 || step == 100 || step == 105 || step == 110) {
                glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                glDisable(GL_DEPTH_TEST);
                f->draw(view, projection, kSize, kSize);
                frames.push_back(readFramebuffer(kSize, kSize).rgba);
            }
        }
        glActiveTexture(GL_TEXTURE0);
        return frames;
    };

    const auto first = history();
    const auto second = history();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        const auto& a = first[k];
        const auto& b = second[k];
        int lit = 0;
        int changed = 0;
        int largest = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (i % 4 == 3) continue;  // alpha: the read-back image is opaque
            lit += a[i] > 20 ? 1 : 0;
            const int difference = std::abs(int{a[i]} - int{b[i]});
            changed += difference > 0 ? 1 : 0;
            largest = std::max(largest, difference);
        }
        EXPECT_GT(lit, 500) << "frame " << k << " shows the fireworks";
        EXPECT_LE(largest, 1) << "frame " << k;
        EXPECT_LE(changed, static_cast<int>(a.size()) / 1000) << "frame " << k;
    }
}

// The demo's finale frame from the starting camera pose: the four systems,
// warmed up through the frame loop's fireworks window, put bright coloured
// points into the night sky above the planet.
TEST(FireworksDemoFrame, ShowsBrightColouredPointsInTheSky) {
    constexpr int kWidth = 320, kHeight = 180;
    test::buildDemoScene(50.0);

    // Five seconds of updates, as the frame loop runs them from e = 50.
    testing::internal::CaptureStdout();
    for (int step = 0; step < 100; ++step) {
        for (Fireworks* f : {fireworks1, fireworks2, fireworks3, fireworks4}) f->update(0.05f, 50.0f + 0.05f * static_cast<float>(step));
    }
    testing::internal::GetCapturedStdout();

    Camera cam;
    cam.projection = projectionFor(config, kWidth, kHeight);
    WindowState window;
    window.window = test::glTestWindow();
    window.framebufferWidth = kWidth;
    window.framebufferHeight = kHeight;
    FixedClock clock(57.0);
    std::ostringstream quiet;
    FrameLoop loop(config, window, cam, clock, quiet);
    loop.setStartTime(2.0f);  // e = 55
    loop.setPreviousTime(57.0f - 1.0f / 60.0f);
    testing::internal::CaptureStdout();
    const Image image = renderFrame(loop, kWidth, kHeight);
    testing::internal::GetCapturedStdout();

    EXPECT_GT(test::countPixels(image, 0, kHeight / 3, test::isSpark), 100) << "bright coloured sparks in the upper third of the frame";
    scene.release();
}

}  // namespace
}  // namespace orv
