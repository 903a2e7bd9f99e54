// The whole minute as the capture tool renders it: the same samples every
// time, and every burst of the finale heard within 20 ms of the moment its
// rocket's lifetime runs out.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "app/soundtrack_render.h"
#include "camera/demo_sequence.h"
#include "onsets.h"
#include "recorded_cues.h"
#include "sound/dsp.h"
#include "sound/soundtrack.h"

namespace orv::sound {
namespace {

TEST(WholeMinute, RendersTheSameSamplesEveryTime) {
    const SoundtrackRender minute{20.0f, 0.0, flightSeconds(), 1.0 / 60.0};
    const std::vector<std::int16_t> first = renderSoundtrack(minute);
    EXPECT_EQ(first.size(), 2 * static_cast<std::size_t>(flightSeconds() * kSampleRate + 0.5));
    EXPECT_TRUE(renderSoundtrack(minute) == first);
    // A span is the same samples as the whole has there.
    const std::vector<std::int16_t> span = renderSoundtrack({20.0f, 51.0, 52.0, 1.0 / 60.0});
    ASSERT_EQ(span.size(), 2u * kSampleRate);
    EXPECT_TRUE(std::equal(span.begin(), span.end(), first.begin() + 2 * 51 * kSampleRate));
}

TEST(WholeMinute, EveryBurstIsHeardWhenItOpens) {
    const double end = flightSeconds();
    const std::vector<test::RecordedFrame> frames = test::recordFrames(end);
    std::set<double> bursts;
    Soundtrack with(ScoreTimes::forTimeline(20.0f, 0.0, end)), without(ScoreTimes::forTimeline(20.0f, 0.0, end));
    for (const auto& frame : frames) {
        for (const RocketLaunch& rocket : frame.rockets) {
            with.launch(rocket);
            bursts.insert(burstTime(rocket));
        }
    }
    ASSERT_GT(bursts.size(), 50u);

    // The rockets alone, from the finale's start: the render less the music.
    // Both start a few seconds before the first launch; the music before it
    // would change nothing here, and takes long to make.
    constexpr double kFrom = 50.0;
    constexpr std::int64_t kRenderStart = 45 * kSampleRate;
    for (const auto& frame : frames) {
        if (!frame.rockets.empty()) {
            ASSERT_GT(frame.e * kSampleRate, static_cast<double>(kRenderStart)) << "a launch before the render starts";
            break;
        }
    }
    with.seek(kRenderStart);
    without.seek(kRenderStart);
    const auto skip = static_cast<int>(kFrom * kSampleRate - kRenderStart);
    const auto count = static_cast<int>((end - kFrom) * kSampleRate);
    std::vector<float> rockets(2 * static_cast<std::size_t>(skip)), music;
    with.render(rockets.data(), skip);
    without.render(rockets.data(), skip);
    rockets.assign(2 * static_cast<std::size_t>(count), 0.0f);
    music = rockets;
    with.render(rockets.data(), count);
    without.render(music.data(), count);
    for (std::size_t i = 0; i < rockets.size(); ++i) rockets[i] -= music[i];

    std::vector<double> expected;
    for (const double b : bursts) expected.push_back(b - kFrom);
    const std::vector<double> onsets = test::findOnsets(rockets);
    EXPECT_LE(test::farthestFrom(onsets, expected), 0.020);
    EXPECT_LE(test::farthestFrom(expected, onsets), 0.020);
}

}  // namespace
}  // namespace orv::sound
