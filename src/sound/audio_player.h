#pragma once
// The soundtrack played live through the default audio device. The frame loop
// hands it cues (SoundCues); a thread of its own makes the samples a few
// blocks ahead and queues them for the device's callback. The three share only
// lock-free rings and atomics: the frame loop never waits on the sound, and
// nothing the sound does can stop the demo. When there is no device, or it
// fails, the demo runs on silent after one line on standard error.
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "sound/score.h"
#include "sound/sound_cues.h"
#include "sound/soundtrack.h"
#include "sound/spsc_ring.h"

struct SDL_Thread;

namespace orv::sound {

class AudioPlayer final : public SoundCues {
public:
    // Seconds on a steady clock; tests may pace the player by another.
    using WallClock = std::function<double()>;

    // Opens the default device (SDL picks it; SDL_AUDIODRIVER chooses another)
    // and waits silent for start(); null, with one line on `errors` naming the
    // reason, when there is no device.
    static std::unique_ptr<AudioPlayer> open(std::ostream& errors, WallClock wallClock = {});
    ~AudioPlayer();  // fades out if still playing, then closes the device
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts the score, whose times depend on the run's t − e.
    void start(const ScoreTimes& times);

    void frameAt(double t, double e) override;
    void rocketLaunched(const RocketLaunch& launch) override;
    void toggleMute() override;

    // Fades out over a few tens of milliseconds and waits until the fade has
    // been played (at most a fraction of a second): no click at exit.
    void fadeOut();

    // The score sample the first block played started at, the times the
    // device found the queue empty, the times the soundtrack was moved to
    // where the demo is: for the tests and for the report at exit.
    std::int64_t firstSample() const { return firstSample_.load(); }
    std::int64_t underruns() const { return underruns_.load(); }
    std::int64_t resyncs() const { return resyncs_.load(); }
    bool failed() const { return failed_.load(); }
    // Frames the device has taken so far: the device's own clock.
    std::int64_t playedFrames() const { return played_.load(); }

    // The sound's thread: makes blocks until the player closes.
    void produce();

private:
    struct Device;
    AudioPlayer(std::ostream& errors, WallClock wallClock);
    void fill();
    void renderBlock(std::int64_t target, bool resync);
    void consume(std::int16_t* out, int frames);  // the device's callback
    double queuedSeconds() const;

    static constexpr int kRingBlock = 256;  // frames the thread makes at a time
    static constexpr std::size_t kQueueFrames = 4096;
    static constexpr std::size_t kQueueTarget = 3072;  // 64 ms queued ahead of the device: the thread may be late by that much

    std::ostream& errors_;
    WallClock wallClock_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Soundtrack> soundtrack_;
    SDL_Thread* thread_ = nullptr;  // SDL's, so that SDL frees what it keeps for the thread

    SpscRing<std::int16_t, 2 * kQueueFrames> samples_;  // interleaved stereo, thread -> device
    SpscRing<RocketLaunch, 4096> launches_;              // frame loop -> thread

    // The last frame's e and the wall clock when it was handed over, under a
    // sequence count the frame loop bumps around its two writes.
    std::atomic<std::uint32_t> frameSequence_{0};
    std::atomic<double> frameE_{0.0};
    std::atomic<double> frameWall_{0.0};
    std::atomic<bool> haveFrame_{false};

    std::atomic<bool> started_{false}, stopping_{false}, fading_{false}, faded_{false}, failed_{false};
    std::atomic<bool> muted_{false};
    std::atomic<bool> counting_{false};  // underruns count between the first block and the fade
    std::atomic<std::int64_t> firstSample_{-1}, underruns_{0}, resyncs_{0}, played_{0};
    float gain_ = 1.0f;  // the thread's: mute and fade ramps
    std::string failure_;
};

}  // namespace orv::sound
