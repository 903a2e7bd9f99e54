// The live player through the real library: SDL's disk driver stands in for a
// sound card and writes what the device was given to a file. Paced by the
// device's own clock, the live path plays the offline render's very samples;
// M silences it and brings it back; no device, or one that fails, leaves one
// line and a silent demo.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "recorded_cues.h"
#include "camera/demo_sequence.h"
#include "sound/audio_player.h"
#include "sound/dsp.h"
#include "sound/soundtrack.h"

namespace orv::sound {
namespace {

std::filesystem::path scratchFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("orvenna_") + name + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".raw");
}

std::vector<std::int16_t> readSamples(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i])) |
                                               static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

using test::RecordedFrame;
using test::recordFrames;

const ScoreTimes kTimes = ScoreTimes::forTimeline(20.0f, 0.0, 64.0);

// The disk driver for this process's players, writing to `file`.
class DiskDevice {
public:
    explicit DiskDevice(const std::filesystem::path& file) : file_(file) {
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", file.string().c_str(), 1);
    }
    ~DiskDevice() {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }

private:
    std::filesystem::path file_;
};

// Plays the recorded frames from `fromE` for `seconds`, each when the device's
// clock reaches it, the way the demo's frame loop hands them over. `during`
// runs before each frame with its e.
template <typename During>
void playLive(AudioPlayer& player, const std::vector<RecordedFrame>& frames, double fromE, double seconds, During during) {
    for (const RecordedFrame& frame : frames) {
        if (frame.e < fromE) continue;
        if (frame.e >= fromE + seconds) break;
        while (static_cast<double>(player.playedFrames()) / kSampleRate < frame.e - fromE && !player.failed()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        during(frame.e);
        player.frameAt(frame.e, frame.e);
        for (const RocketLaunch& rocket : frame.rockets) player.rocketLaunched(rocket);
    }
}

// Where the live file's samples start in the offline render: the device wrote
// silence in whole chunks while the player filled its queue.
std::size_t silentChunks(const std::vector<std::int16_t>& live, const std::vector<std::int16_t>& offline, std::size_t first) {
    for (std::size_t chunk = 0; chunk * 2048 + 8192 < live.size(); ++chunk) {
        if (std::equal(live.begin() + static_cast<std::ptrdiff_t>(chunk * 2048),
                       live.begin() + static_cast<std::ptrdiff_t>(chunk * 2048 + 8192),
                       offline.begin() + static_cast<std::ptrdiff_t>(2 * first))) {
            return chunk * 2048;
        }
    }
    return live.size();
}

std::vector<std::int16_t> offlineRender(const std::vector<RecordedFrame>& frames, double until) {
    Soundtrack soundtrack(kTimes);
    for (const RecordedFrame& f : frames) {
        for (const RocketLaunch& r : f.rockets) soundtrack.launch(r);
    }
    const auto count = static_cast<std::size_t>(until * kSampleRate);
    std::vector<float> block(2 * count);
    soundtrack.render(block.data(), static_cast<int>(count));
    std::vector<std::int16_t> pcm(block.size());
    for (std::size_t i = 0; i < block.size(); ++i) pcm[i] = toPcm16(block[i]);
    return pcm;
}

// The demo's frames until `until` and their offline render, made once for all
// the runs that play up to the same moment (seconds of work in a sanitizer build).
struct Reference {
    std::vector<RecordedFrame> frames;
    std::vector<std::int16_t> offline;
};
const Reference& referenceUntil(double until) {
    static std::map<double, Reference> made;
    auto [it, added] = made.try_emplace(until);
    if (added) {
        it->second.frames = recordFrames(until);
        it->second.offline = offlineRender(it->second.frames, until);
    }
    return it->second;
}

AudioPlayer* clockOwner = nullptr;
double deviceSeconds() { return clockOwner ? static_cast<double>(clockOwner->playedFrames()) / kSampleRate : 0.0; }

// A live run through the disk driver, paced by the device's clock, and the
// offline render of the same frames to hold it against.
struct LiveRun {
    std::vector<std::int16_t> live, offline;
    std::size_t start = 0;     // the live file's first sample of the soundtrack
    std::int64_t first = 0;    // its place in the offline render, in frames
    std::int64_t played = 0;   // frames the device took before the fade
    std::int64_t resyncs = 0, underruns = 0;
    std::string errors;
    // The offline render's sample at the live file's sample i.
    std::int16_t offlineAt(std::size_t i) const { return offline[2 * static_cast<std::size_t>(first) + (i - start)]; }
};

// Plays the demo's frames from fromE for `seconds`; `during(player, e)` runs
// before each frame. Fades out at the end.
template <typename During>
LiveRun runLiveOnce(const char* name, double fromE, double seconds, During during) {
    LiveRun run;
    const Reference& reference = referenceUntil(fromE + seconds + 2.0);
    run.offline = reference.offline;
    const auto file = scratchFile(name);
    const DiskDevice device(file);
    std::ostringstream errors;
    auto player = AudioPlayer::open(errors, deviceSeconds);
    if (player) {
        clockOwner = player.get();
        player->start(kTimes);
        playLive(*player, reference.frames, fromE, seconds, [&](double e) { during(*player, e); });
        run.resyncs = player->resyncs();
        run.underruns = player->underruns();
        run.first = player->firstSample();
        run.played = player->playedFrames();
        player->fadeOut();
        player.reset();
        clockOwner = nullptr;
        run.live = readSamples(file);
        run.start = silentChunks(run.live, run.offline, static_cast<std::size_t>(run.first));
    }
    run.errors = errors.str();
    return run;
}

// The run is in real time on a shared machine: a run whose thread was starved
// (the device found the queue empty, or the sound had to be moved back in step)
// is tried once more before the test holds it against the offline render.
template <typename During>
LiveRun runLive(const char* name, double fromE, double seconds, During during) {
    LiveRun run = runLiveOnce(name, fromE, seconds, during);
    if (run.underruns > 0 || run.resyncs > 0) {
        std::printf("starved (%lld underruns, %lld resyncs): once more\n", static_cast<long long>(run.underruns),
                    static_cast<long long>(run.resyncs));
        run = runLiveOnce(name, fromE, seconds, during);
    }
    return run;
}

// Other work on every core, at normal priority, for as long as it lives: the
// sound's thread must still get its turn and the frame loop its writes.
class BusyCores {
public:
    explicit BusyCores(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            workers_.emplace_back([this] {
                volatile std::uint64_t sink = 0;
                while (!stop_.load(std::memory_order_relaxed)) sink = sink + 1;
            });
        }
    }
    ~BusyCores() {
        stop_.store(true);
        for (std::thread& worker : workers_) worker.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

TEST(AudioPlayer, LivePathPlaysTheOfflineRendersSamples) {
    for (const unsigned busy : {0u, std::max(2u, std::thread::hardware_concurrency())}) {
        SCOPED_TRACE(busy == 0 ? "a quiet machine" : "every core busy with other work");
        const BusyCores others(busy);
        // From the finale's opening, through the first bursts.
        const LiveRun run = runLive("live", 50.0, 3.6, [](AudioPlayer&, double) {});
        ASSERT_EQ(run.errors, "");
        EXPECT_EQ(run.resyncs, 0);
        EXPECT_EQ(run.underruns, 0);
        ASSERT_LT(run.start, run.live.size()) << "the live samples are nowhere in the offline render";
        // Everything up to the fade at the end is the offline render, sample for sample.
        // The device took `played` frames of ours after the silence it wrote while paused.
        const std::size_t compared = 2 * static_cast<std::size_t>(run.played) - 2 * 2048;
        ASSERT_GT(compared, 2u * 3 * kSampleRate);
        std::size_t differing = 0;
        for (std::size_t i = run.start; i < run.start + compared; ++i) differing += run.live[i] != run.offlineAt(i);
        EXPECT_EQ(differing, 0u);
        // The fade ends in silence, without a step.
        auto last = run.live.end();
        while (last != run.live.begin() && *(last - 1) == 0) --last;
        ASSERT_NE(last, run.live.begin());
        EXPECT_LT(std::abs(*(last - 1)), 300);
    }
}

TEST(AudioPlayer, MuteSilencesAndBringsBackTheSameMusic) {
    const LiveRun run = runLive("mute", 10.0, 2.5, [](AudioPlayer& player, double e) {
        if (std::fabs(e - 10.5) < 0.008 || std::fabs(e - 11.5) < 0.008) player.toggleMute();
    });
    ASSERT_EQ(run.errors, "");
    EXPECT_EQ(run.resyncs, 0);
    ASSERT_LT(run.start, run.live.size());
    const std::vector<std::int16_t>& live = run.live;
    // The longest run of silence after the music started: the second between the presses.
    std::size_t longest = 0, silent = 0, runEnd = 0;
    for (std::size_t i = run.start; i + 1 < live.size(); i += 2) {
        silent = (live[i] == 0 && live[i + 1] == 0) ? silent + 1 : 0;
        if (silent > longest) {
            longest = silent;
            runEnd = i;
        }
    }
    EXPECT_NEAR(static_cast<double>(longest) / kSampleRate, 1.0, 0.1);
    // After the ramp back up, the music is where it would have been.
    const std::size_t after = runEnd + 2 * static_cast<std::size_t>(0.05 * kSampleRate);
    ASSERT_LT(after + 2 * 4800, live.size());
    std::size_t differing = 0;
    for (std::size_t i = after; i < after + 2 * 4800; ++i) differing += live[i] != run.offlineAt(i);
    EXPECT_EQ(differing, 0u);
}

TEST(AudioPlayer, NoDeviceLeavesOneLine) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::ostringstream errors;
    EXPECT_EQ(AudioPlayer::open(errors), nullptr);
    EXPECT_EQ(lineCount(errors.str()), 1);
    EXPECT_EQ(errors.str().rfind("Soundtrack off: no audio device (", 0), 0u) << errors.str();
}

#ifdef __linux__
// A device that fails while playing: the disk driver's writes to a full disk.
TEST(AudioPlayer, ADeviceThatFailsLeavesOneLineAndTheCuesStillReturn) {
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    std::ostringstream errors;
    auto player = AudioPlayer::open(errors);
    ASSERT_NE(player, nullptr) << errors.str();
    player->start(kTimes);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (double e = 0.0; !player->failed() && std::chrono::steady_clock::now() < until; e += 1.0 / 60.0) {
        player->frameAt(e, e);
        player->rocketLaunched({e, 1, 4.0f, 0.0f, 10.0f});
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_TRUE(player->failed());
    for (int i = 0; i < 100; ++i) player->frameAt(5.0, 5.0);  // never waits on the dead device
    player->toggleMute();
    player.reset();
    EXPECT_EQ(lineCount(errors.str()), 1) << errors.str();
    EXPECT_EQ(errors.str().rfind("Soundtrack stopped: the audio device failed (", 0), 0u) << errors.str();
}
#endif

}  // namespace
}  // namespace orv::sound
