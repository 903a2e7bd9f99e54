#pragma once
// The soundtrack rendered offline: as the demo plays it when every frame takes
// exactly one step.
#include <cstdint>
#include <vector>

namespace orv {

struct SoundtrackRender {
    float leafSwitch = 20.0f;   // scene time of the season's turn
    double from = 0.0;          // e, seconds
    double to = 0.0;            // e, seconds; the end of the flight for the whole minute
    double frameStep = 1.0 / 60.0;
};

// Interleaved 16-bit stereo at the soundtrack's rate, for [from, to). The
// score is played from e = 0 whatever `from` is, so a span sounds as it does
// in the whole.
std::vector<std::int16_t> renderSoundtrack(const SoundtrackRender& render);

}  // namespace orv
