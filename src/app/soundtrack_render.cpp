/*
 * Renders the soundtrack to PCM in step with simulated frames. Each pass of the loop runs one
 * CuePlayback frame, whose rockets go through OfflineCues into the synthesiser, and then renders
 * the samples up to the next frame's time. A launch therefore enters the synthesiser before the
 * samples that follow its frame.
 */
#include "app/soundtrack_render.h"

#include <algorithm>
#include <cmath>

#include "app/rocket_cues.h"
#include "camera/demo_sequence.h"
#include "sound/dsp.h"
#include "sound/soundtrack.h"

namespace orv {

namespace {

// Hands the rockets straight to the synthesiser: its clock is the render's.
class OfflineCues final : public sound::SoundCues {
public:
    explicit OfflineCues(sound::Soundtrack& soundtrack) : soundtrack_(soundtrack) {}
    void frameAt(double, double) override {}
    void rocketLaunched(const sound::RocketLaunch& launch) override { soundtrack_.launch(launch); }
    void toggleMute() override {}

private:
    sound::Soundtrack& soundtrack_;
};

}  // namespace

std::vector<std::int16_t> renderSoundtrack(const SoundtrackRender& render) {
    // A step of zero would hold nextE() at 0, so count would stay 0 and the loop below would not
    // end.
    const double step = render.frameStep > 0.0 && std::isfinite(render.frameStep) ? render.frameStep : 1.0 / 60.0;
    sound::Soundtrack soundtrack(sound::ScoreTimes::forTimeline(render.leafSwitch, 0.0, flightSeconds()));
    OfflineCues cues(soundtrack);
    CuePlayback playback(step);

    const std::int64_t first = std::max<std::int64_t>(0, sound::sampleAt(render.from));
    // A span that ends before it starts becomes empty, which also keeps the reserve size from
    // going negative.
    const std::int64_t last = std::max(first, sound::sampleAt(render.to));
    std::vector<std::int16_t> pcm;
    pcm.reserve(static_cast<std::size_t>(2 * (last - first)));
    std::vector<float> block;
    while (soundtrack.position() < last) {
        playback.frame(cues);
        // The samples until the next frame, which may bring the next cues.
        const std::int64_t until = std::min(last, sound::sampleAt(playback.nextE()));
        const auto count = static_cast<int>(std::max<std::int64_t>(0, until - soundtrack.position()));
        block.resize(2 * static_cast<std::size_t>(count));
        soundtrack.render(block.data(), count);
        const std::int64_t start = soundtrack.position() - count;
        for (int i = 0; i < count; ++i) {
            // Samples before the span are still rendered, to bring the synthesiser to the right
            // state, but dropped here.
            if (start + i < first) continue;
            pcm.push_back(sound::toPcm16(block[2 * static_cast<std::size_t>(i)]));
            pcm.push_back(sound::toPcm16(block[2 * static_cast<std::size_t>(i) + 1]));
        }
    }
    return pcm;
}

}  // namespace orv
