#define SDL_MAIN_HANDLED  // the programs have their own main
#include "sound/audio_player.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <ostream>
#include <vector>

#include "platform/terminal.h"
#include "sound/dsp.h"
#include "sound/sound_sync.h"
#include "sound/voice_bus.h"

namespace orv::sound {

namespace {

constexpr int kDeviceFrames = 1024;            // the device's chunk: about 21 ms
constexpr double kMuteSeconds = 0.02;          // M: a ramp, not a step
constexpr double kFadeSeconds = 0.04;          // at exit
constexpr double kFastForwardLimit = 1.0;      // seconds made and dropped to catch up; beyond, a seek
constexpr double kFirstFastForwardLimit = 120.0;  // the start: from the score's beginning to the demo's time
constexpr int kCrossfade = kBlock;             // the dip around a jump in time
constexpr int kSpinsBeforeYield = 16;          // reading the frame's clock while it is written
constexpr int kSpinsBeforeSleep = 256;

int SDLCALL runProducer(void* player);

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct AudioPlayer::Device {
    SDL_AudioDeviceID id = 0;
    int chunkFrames = kDeviceFrames;
    bool unpaused = false;
    SoundSync sync;
    std::vector<float> scratch;
    std::vector<std::int16_t> pcm;

    ~Device() {
        if (id != 0) SDL_CloseAudioDevice(id);
        // All of SDL, not just its audio: initialising it also opened D-Bus
        // (for the thread's priority), which only SDL_Quit shuts down.
        SDL_Quit();
    }
};

AudioPlayer::AudioPlayer(std::ostream& errors, WallClock wallClock)
    : errors_(errors), wallClock_(wallClock ? std::move(wallClock) : WallClock(steadySeconds)) {}

std::unique_ptr<AudioPlayer> AudioPlayer::open(std::ostream& errors, WallClock wallClock) {
    // SDL would otherwise take over Ctrl-C, which the programs handle themselves.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetMainReady();
    std::unique_ptr<AudioPlayer> player(new AudioPlayer(errors, std::move(wallClock)));
    std::string failure;
    {
        // The sound system's own libraries print their complaints (ALSA lists
        // every card it could not find); the one line below says it for them.
        const QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
            SDL_Quit();  // what the failed start opened on the way (D-Bus) is closed again
        } else {
            player->device_ = std::make_unique<Device>();
            SDL_AudioSpec wanted{};
            wanted.freq = kSampleRate;
            wanted.format = AUDIO_S16SYS;
            wanted.channels = 2;
            wanted.samples = kDeviceFrames;
            wanted.callback = [](void* user, Uint8* stream, int bytes) {
                static_cast<AudioPlayer*>(user)->consume(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
            };
            wanted.userdata = player.get();
            SDL_AudioSpec obtained{};
            // No changes allowed: SDL converts to whatever the device takes, so
            // the samples made here are the soundtrack's own.
            player->device_->id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
            if (player->device_->id == 0) {
                failure = SDL_GetError();
                player->device_.reset();
            } else {
                player->device_->chunkFrames = obtained.samples;
            }
        }
    }
    if (!failure.empty()) {
        errors << "Soundtrack off: no audio device (" << failure << ")" << std::endl;
        return nullptr;
    }
    return player;
}

AudioPlayer::~AudioPlayer() {
    if (started_.load() && !failed_.load()) fadeOut();
    stopping_.store(true);
    if (thread_ != nullptr) SDL_WaitThread(thread_, nullptr);
    device_.reset();
    if (const std::int64_t dry = underruns_.load(); dry > 0) {
        errors_ << "Soundtrack: the audio queue ran dry " << dry << (dry == 1 ? " time" : " times") << std::endl;
    }
}

void AudioPlayer::start(const ScoreTimes& times) {
    if (started_.exchange(true)) return;
    soundtrack_ = std::make_unique<Soundtrack>(times);
    device_->scratch.resize(2 * static_cast<std::size_t>(std::max(kRingBlock, kCrossfade)));
    device_->pcm.resize(device_->scratch.size());
    thread_ = SDL_CreateThread(runProducer, "soundtrack", this);
    if (thread_ == nullptr) {
        failed_.store(true);
        errors_ << "Soundtrack off: no thread to make it (" << SDL_GetError() << ")" << std::endl;
    }
}

void AudioPlayer::frameAt(double, double e) {
    const double wall = wallClock_();
    frameSequence_.fetch_add(1, std::memory_order_acq_rel);
    frameE_.store(e, std::memory_order_release);
    frameWall_.store(wall, std::memory_order_release);
    frameSequence_.fetch_add(1, std::memory_order_acq_rel);
    haveFrame_.store(true, std::memory_order_release);
}

void AudioPlayer::rocketLaunched(const RocketLaunch& launch) {
    launches_.push(launch);  // a full queue drops the rocket's sound, never waits
}

void AudioPlayer::toggleMute() { muted_.store(!muted_.load()); }

void AudioPlayer::fadeOut() {
    if (!started_.load() || failed_.load()) return;
    fading_.store(true);
    const double until = steadySeconds() + 0.5;
    while (steadySeconds() < until && !failed_.load() && !(faded_.load() && samples_.size() == 0)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    counting_.store(false);
}

double AudioPlayer::queuedSeconds() const {
    // What waits in the queue, and on average half a chunk in the device.
    return (static_cast<double>(samples_.size() / 2) + 0.5 * device_->chunkFrames) * kSamplePeriod;
}

namespace {
// SDL_CreateThread is a macro on Windows: a named function, not a lambda, goes through it.
int SDLCALL runProducer(void* player) {
    static_cast<AudioPlayer*>(player)->produce();
    return 0;
}
}  // namespace

void AudioPlayer::produce() {
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    int sinceCheck = 0;
    while (!stopping_.load()) {
        if (++sinceCheck == 50) {
            sinceCheck = 0;
            if (SDL_GetAudioDeviceStatus(device_->id) == SDL_AUDIO_STOPPED) {
                failed_.store(true);
                counting_.store(false);
                errors_ << "Soundtrack stopped: the audio device failed (" << SDL_GetError() << ")" << std::endl;
                return;
            }
        }
        fill();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void AudioPlayer::fill() {
    // Before the first frame there is no time to play; after the fade, nothing more to play.
    if (!haveFrame_.load(std::memory_order_acquire) || faded_.load()) return;
    RocketLaunch launch;
    while (launches_.pop(&launch, 1) == 1) soundtrack_->launch(launch);

    while (samples_.space() >= 2 * static_cast<std::size_t>(kRingBlock + kCrossfade) &&
           samples_.size() / 2 < kQueueTarget) {
        double e = 0.0, wall = 0.0;
        // The frame loop writes the clock between two steps of the sequence. If
        // it was pre-empted in between, spinning here at raised priority could
        // keep it from finishing on a busy machine: after a few tries, yield.
        for (int tries = 1;; ++tries) {
            const std::uint32_t before = frameSequence_.load(std::memory_order_acquire);
            e = frameE_.load(std::memory_order_acquire);
            wall = frameWall_.load(std::memory_order_acquire);
            if ((before & 1u) == 0 && frameSequence_.load(std::memory_order_acquire) == before) break;
            if (tries % kSpinsBeforeYield == 0) std::this_thread::yield();
            if (tries >= kSpinsBeforeSleep) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const double demoNow = e + (wallClock_() - wall);
        const SyncDecision decision = device_->sync.check(soundtrack_->position(), demoNow, queuedSeconds());
        renderBlock(decision.target, decision.resync);
    }
    if (!device_->unpaused && samples_.size() > 0) {
        device_->unpaused = true;
        counting_.store(true);
        SDL_PauseAudioDevice(device_->id, 0);
    }
}

void AudioPlayer::renderBlock(std::int64_t target, bool resync) {
    Soundtrack& soundtrack = *soundtrack_;
    std::vector<float>& scratch = device_->scratch;
    std::vector<std::int16_t>& pcm = device_->pcm;
    const float muteStep = static_cast<float>(1.0 / (kMuteSeconds * kSampleRate));
    const float fadeStep = static_cast<float>(1.0 / (kFadeSeconds * kSampleRate));

    // Makes `frames` samples and queues them, the gain ramping towards
    // `wanted` by `step` a sample.
    const auto emit = [&](int frames, float wanted, float step) {
        soundtrack.render(scratch.data(), frames);
        for (int i = 0; i < frames; ++i) {
            gain_ = gain_ < wanted ? std::min(wanted, gain_ + step) : std::max(wanted, gain_ - step);
            for (int c = 0; c < 2; ++c) {
                const auto at = static_cast<std::size_t>(2 * i + c);
                pcm[at] = toPcm16(scratch[at] * gain_);
            }
        }
        samples_.push(pcm.data(), 2 * static_cast<std::size_t>(frames));
    };

    if (resync) {
        const bool first = firstSample_.load() < 0;
        if (!first) {
            resyncs_.fetch_add(1);
            // Down to silence at the old time before the jump.
            emit(kCrossfade, 0.0f, 1.0f / static_cast<float>(kCrossfade));
        }
        const std::int64_t ahead = target - soundtrack.position();
        const double limit = first ? kFirstFastForwardLimit : kFastForwardLimit;
        if (ahead > 0 && ahead <= static_cast<std::int64_t>(limit * kSampleRate)) {
            // Made and dropped: the voices then sound exactly as if played all along.
            for (std::int64_t left = ahead; left > 0;) {
                const auto frames = static_cast<int>(std::min<std::int64_t>(left, kRingBlock));
                soundtrack.render(scratch.data(), frames);
                left -= frames;
            }
        } else {
            soundtrack.seek(target);
        }
        if (first) {
            firstSample_.store(soundtrack.position());
        }
    }

    const bool fading = fading_.load();
    const bool muted = muted_.load();
    const float wanted = (fading || muted) ? 0.0f : 1.0f;
    emit(kRingBlock, wanted, fading ? fadeStep : muteStep);
    if (fading && gain_ == 0.0f) faded_.store(true);
}

void AudioPlayer::consume(std::int16_t* out, int frames) {
    const std::size_t wanted = 2 * static_cast<std::size_t>(frames);
    const std::size_t got = samples_.pop(out, wanted);
    played_.fetch_add(frames, std::memory_order_release);
    if (got < wanted) {
        std::fill(out + got, out + wanted, std::int16_t{0});
        if (counting_.load() && !faded_.load()) underruns_.fetch_add(1);
    }
}

}  // namespace orv::sound
