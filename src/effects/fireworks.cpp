/*
 * Simulates each fireworks system in a compute pass and draws the result as points. update reads
 * the arrays of currentSet, writes those of the other set and then flips the index, so draw, which
 * picks its vertex array by the same index, shows the newest particles without a copy. The counter
 * is cleared before the pass and read back after it; that value becomes activeCount, which sizes
 * both the next dispatch and the draw. The CPU decides only how many rockets start and where the
 * launch point stands. The report timer and the depth texture name are shared by the systems.
 */
#include "effects/fireworks.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

#include "effects/firework_launch.h"
#include "render/shader.h"
#include "render/uniforms.h"

namespace orv {

// These only borrow the systems: the owners are in fireworks_setup.cpp, so nothing may be deleted
// through them.
Fireworks* fireworks1 = nullptr;
Fireworks* fireworks2 = nullptr;
Fireworks* fireworks3 = nullptr;
Fireworks* fireworks4 = nullptr;
std::uint32_t fireworksDepthTexture = 0;

namespace {

// Shared by the four systems: each adds its dt, so a line comes about every
// quarter of a second for whichever system passes the second.
float particleReportTimer = 0.0f;

// Both corners have y = 0, so the area is a flat square, 20 units wide in x and 20 in z.
constexpr Vec3 kLaunchAreaMin{-10.0f, 0.0f, 15.0f};
constexpr Vec3 kLaunchAreaMax{10.0f, 0.0f, 35.0f};

// The six storage bindings must stay consecutive, because update unbinds them with a loop from the
// first to the last. Atomic counter bindings are numbered separately from storage bindings, so the
// counter's index is not part of that run.
constexpr GLuint kReadPositionBinding = 0;
constexpr GLuint kReadStateBinding = 1;
constexpr GLuint kReadColourBinding = 2;
constexpr GLuint kWritePositionBinding = 3;
constexpr GLuint kWriteStateBinding = 4;
constexpr GLuint kWriteColourBinding = 5;
constexpr GLuint kCounterBinding = 6;
constexpr GLint kDepthTextureUnit = 4;

GLsizeiptr arrayBytes(std::uint32_t capacity) {
    // The cast comes first so that the product is computed in GLsizeiptr. For 200000 records it is
    // 3200000 bytes per array.
    return static_cast<GLsizeiptr>(capacity) * kFireworksRecordBytes;
}

// A system whose program cannot be used skips the work that needs it.
bool usable(GLuint program) { return programLinked(program); }

// The two failures look different to the caller: a failed compile gives a program that was never
// linked, a failed link gives an empty owner. update therefore asks usable instead of comparing
// the name with 0.
GlName linkComputeProgram() {
    GlName program = ownGlProgram(glCreateProgram());
    const GLuint stage = compileShaderStage(kFireworksComputePath, GL_COMPUTE_SHADER);
    // A stage that failed to compile leaves an empty program: updates then compute nothing.
    if (stage == 0) return program;
    glAttachShader(program.get(), stage);
    if (!linkShaderProgram(program.get(), "Error linking compute shader program:")) program.reset();
    // While the program lives, this only flags the stage, which goes when the program does. After
    // a failed link the program has already been reset.
    glDeleteShader(stage);
    return program;
}

// Unlike linkComputeProgram, this keeps the program's name after a failed link; draw learns of the
// failure through usable.
GlName linkRenderProgram() {
    const GLuint vertex = compileShaderStage(kFireworksVertexPath, GL_VERTEX_SHADER);
    const GLuint geometry = compileShaderStage(kFireworksGeometryPath, GL_GEOMETRY_SHADER);
    const GLuint fragment = compileShaderStage(kFireworksFragmentPath, GL_FRAGMENT_SHADER);
    GlName owner = ownGlProgram(glCreateProgram());
    const GLuint program = owner.get();
    // A stage that failed to compile is left out rather than attached as name 0,
    // which GL would refuse with an error; the link then reports what is missing.
    for (const GLuint stage : {vertex, geometry, fragment}) {
        if (stage != 0) glAttachShader(program, stage);
    }
    linkShaderProgram(program, "Error linking fireworks renderProgram:");
    for (const GLuint stage : {vertex, geometry, fragment}) {
        if (stage != 0) glDeleteShader(stage);
    }
    return owner;
}

// Writes 0 into the counter without waiting for the GPU.
void clearCounter(GLuint counter) {
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counter);
    // Leaving out synchronisation relies on the previous update having ended in readCounter, whose
    // mapping waits for the last pass that wrote the counter.
    void* mapped = glMapBufferRange(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof(GLuint),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (mapped == nullptr) return;
    const GLuint zero = 0;
    std::memcpy(mapped, &zero, sizeof zero);
    glUnmapBuffer(GL_ATOMIC_COUNTER_BUFFER);
}

// Waits for the pass that wrote the counter; false if the counter cannot be mapped.
bool readCounter(GLuint counter, std::uint32_t& value) {
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counter);
    const void* mapped = glMapBufferRange(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof(GLuint), GL_MAP_READ_BIT);
    // value is left untouched on failure, and update relies on this to keep its old count.
    if (mapped == nullptr) return false;
    std::memcpy(&value, mapped, sizeof value);
    glUnmapBuffer(GL_ATOMIC_COUNTER_BUFFER);
    return true;
}

}  // namespace

// capacity must be set before the call, since it sizes the arrays. The storage buffers come before
// the vertex arrays, which record their names, and resetBuffers comes last because the new storage
// has undefined contents.
void Fireworks::createResources() {
    for (std::size_t set = 0; set < 2; ++set) {
        positionArrays[set] = makeGlBuffer();
        stateArrays[set] = makeGlBuffer();
        colourArrays[set] = makeGlBuffer();
        for (const GlName* buffer : {&positionArrays[set], &stateArrays[set], &colourArrays[set]}) {
            glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer->get());
            glBufferData(GL_SHADER_STORAGE_BUFFER, arrayBytes(capacity), nullptr, GL_DYNAMIC_DRAW);
        }
    }
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

    counterBuffer = makeGlBuffer();
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counterBuffer.get());
    const GLuint zero = 0;
    glBufferData(GL_ATOMIC_COUNTER_BUFFER, sizeof zero, &zero, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);

    computeProgram = linkComputeProgram();

    // One vertex array per set lets draw switch sets with a single bind. The state arrays are left
    // out, as only the compute pass reads them.
    for (std::size_t set = 0; set < 2; ++set) {
        vertexArrays[set] = makeGlVertexArray();
        glBindVertexArray(vertexArrays[set].get());
        glBindBuffer(GL_ARRAY_BUFFER, positionArrays[set].get());
        glEnableVertexAttribArray(0);
        // Stride 0 means tightly packed: four floats make 16 bytes, the same as
        // kFireworksRecordBytes.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, colourArrays[set].get());
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    renderProgram = linkRenderProgram();
    resetBuffers();
}

// Clears particles only. The launch clock, carry and launching flag keep their values, so a system
// that has finished launching does not start again. The storage must already exist, because
// glBufferSubData cannot allocate it.
void Fireworks::resetBuffers() {
    const std::vector<unsigned char> zeros(static_cast<std::size_t>(arrayBytes(capacity)), 0);
    for (std::size_t set = 0; set < 2; ++set) {
        for (const GlName* buffer : {&positionArrays[set], &stateArrays[set], &colourArrays[set]}) {
            glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer->get());
            glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, arrayBytes(capacity), zeros.data());
        }
    }
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    activeCount = 0;
}

// Without a usable compute program the launch bookkeeping still runs, so launchedLastUpdate keeps
// reporting rockets although none are simulated.
void Fireworks::update(float dt, float t) {
    const bool computing = usable(computeProgram.get());
    if (computing) glUseProgram(computeProgram.get());

    // The initialiser is positional and must follow the field order of LaunchState. Clock, flag
    // and carry are copied back below; duration and rate are only inputs. At 15 rockets per
    // second, a dt of 0.1 yields 1.5: one rocket now and 0.5 carried, so the next such step
    // reaches 2 and launches two.
    LaunchState launch{launchClock, launchDuration, launching, launchRate, launchCarry};
    const std::uint32_t newRockets = rocketsToLaunch(launch, dt);
    launchedLastUpdate = newRockets;
    launchClock = launch.clock;
    launching = launch.launching;
    launchCarry = launch.carry;

    // The mover takes the absolute time t, not dt. Without a mover the launch point stays where it
    // was.
    if (launchMover) launchPosition = launchMover->positionAt(t);

    if (computing) {
        const std::uint32_t program = computeProgram.get();
        setUniform(program, "LaunchAreaMin", kLaunchAreaMin);
        setUniform(program, "LaunchAreaMax", kLaunchAreaMax);
        setUniform(program, "DeltaT", dt);
        setUniform(program, "MaxParticles", capacity);
        // This is still the count read back by the previous update, which is the number of live
        // records in the set about to be read.
        setUniform(program, "ActiveCount", activeCount);
        setUniform(program, "SpawnRockets", newRockets);
        setUniform(program, "RocketTTL", rocketLifetime);
        setUniform(program, "StarTTL", starLifetime);
        setUniform(program, "LaunchPosition", launchPosition);
        setUniform(program, "StarsPerBurst", starsPerBurst);
    }

    const auto read = static_cast<std::size_t>(currentSet);
    const auto write = static_cast<std::size_t>(1 - currentSet);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kReadPositionBinding, positionArrays[read].get());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kReadStateBinding, stateArrays[read].get());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kReadColourBinding, colourArrays[read].get());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kWritePositionBinding, positionArrays[write].get());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kWriteStateBinding, stateArrays[write].get());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kWriteColourBinding, colourArrays[write].get());
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, kCounterBinding, counterBuffer.get());

    clearCounter(counterBuffer.get());

    // The new count is not known yet, so the line reports the particles left by the previous step.
    if (advanceParticleReportTimer(particleReportTimer, dt)) {
        std::cout << "Active particles: " << activeCount << std::endl;
    }

    if (computing) {
        // 1000 live particles and 1 new rocket need 1001 invocations, which round up to 4 groups
        // of 256, or 1024 invocations.
        glDispatchCompute(fireworksWorkGroups(activeCount, newRockets), 1, 1);
        // GL_BUFFER_UPDATE_BARRIER_BIT too: the counter is read back through a
        // mapping next, and GL orders a map after shader writes only with it.
        glMemoryBarrier(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT |
                        GL_ATOMIC_COUNTER_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    }

    // Seeded with the old count so that a failed mapping changes nothing. If no pass ran, the
    // counter still holds the 0 from clearCounter, so the system becomes empty and draws no
    // points.
    std::uint32_t written = activeCount;
    if (readCounter(counterBuffer.get(), written)) activeCount = written;
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);

    for (GLuint binding = kReadPositionBinding; binding <= kWriteColourBinding; ++binding) {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, 0);
    }
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, kCounterBinding, 0);
    glUseProgram(0);

    // Must come after the bindings above, which were chosen by the old index. From here on the set
    // just written is the current one.
    currentSet = 1 - currentSet;
}

void Fireworks::draw(const Mat4& view, const Mat4& projection, float framebufferWidth, float framebufferHeight) {
    glEnable(GL_BLEND);
    // Source and destination are summed, so 0.3 over 0.4 gives 0.7 and the points need no sorting.
    // This blend function stays set after the draw; later blended draws have to choose their own,
    // as FallingLeaves::draw does.
    glBlendFunc(GL_ONE, GL_ONE);
    glBlendEquation(GL_FUNC_ADD);
    if (!usable(renderProgram.get())) {
        // Blending was enabled before the check, so the early return has to switch it off too.
        glDisable(GL_BLEND);
        return;
    }

    const std::uint32_t program = renderProgram.get();
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0 + kDepthTextureUnit);
    glBindTexture(GL_TEXTURE_2D, fireworksDepthTexture);
    setUniform(program, "depthTexture", kDepthTextureUnit);

    setUniform(program, "ModelViewMatrix", view);
    setUniform(program, "ProjectionMatrix", projection);
    setUniform(program, "zNear", nearPlane);
    setUniform(program, "zFar", farPlane);
    setUniform(program, "screenDimensions", std::array<float, 2>{framebufferWidth, framebufferHeight});
    setUniform(program, "ParticleSize", pointSize);

    glBindVertexArray(vertexArrays[static_cast<std::size_t>(currentSet)].get());
    // The count comes from the shader; an edited shader must not make the draw
    // read past the arrays.
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(std::min(activeCount, capacity)));

    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

}  // namespace orv
