#pragma once
// The soundtrack's synthesiser: plays the composed score and the rockets it is
// told about, block by block, on its own sample clock. The same cues at the
// same times give the same samples, in the live player and offline.
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/score.h"
#include "sound/sound_cues.h"

namespace orv::sound {

class Soundtrack {
public:
    explicit Soundtrack(const ScoreTimes& times);
    ~Soundtrack();
    Soundtrack(const Soundtrack&) = delete;
    Soundtrack& operator=(const Soundtrack&) = delete;

    // Schedules the rocket's whistle and burst. A cue whose time has already
    // been played starts at once (a frame that arrived late); one later than
    // a second is dropped. Cues are kept in a fixed table: none allocates.
    void launch(const RocketLaunch& rocket);

    // The next `frames` stereo samples, interleaved, in [-1, 1].
    void render(float* interleaved, int frames);

    // Moves the clock to `sample` (e · rate): ahead, the notes that started in
    // between are started now if they still sound; back, the notes played are
    // not played again. Voices already sounding ring on.
    void seek(std::int64_t sample);
    std::int64_t position() const { return position_; }

    const ScoreTimes& times() const { return times_; }

private:
    struct Engine;
    void renderBlock();
    void startDue(std::int64_t blockStart);

    ScoreTimes times_;
    std::vector<Note> notes_;
    std::size_t nextNote_ = 0;
    std::int64_t position_ = 0;  // the next sample render makes
    std::unique_ptr<Engine> engine_;
};

// The whole soundtrack at the master's output as 16-bit samples: clamps and
// rounds half away from zero, the same on every platform.
std::int16_t toPcm16(float sample);

}  // namespace orv::sound
