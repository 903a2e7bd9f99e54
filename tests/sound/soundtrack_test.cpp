// The synthesiser: its own oscillators agree with the maths they replace, the
// master never clips, the same cues give the same samples however they arrive,
// and every burst is heard when the rocket's lifetime runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "onsets.h"
#include "sound/dsp.h"
#include "sound/limiter.h"
#include "sound/soundtrack.h"

namespace orv::sound {
namespace {

TEST(SoundMaths, OwnFunctionsMatchTheLibrarys) {
    double worstSin = 0.0;
    for (int i = -30000; i <= 30000; ++i) {
        const float turns = static_cast<float>(i) * 1e-4f;
        worstSin = std::max(worstSin, std::fabs(sinTurns(turns) - std::sin(6.283185307179586 * turns)));
    }
    EXPECT_LT(worstSin, 5e-6);
    for (double x = -80.0; x <= 80.0; x += 0.37) {
        EXPECT_NEAR(expApprox(x) / std::exp(x), 1.0, 1e-12) << x;
    }
    EXPECT_NEAR(noteHz(69.0f), 440.0f, 1e-3f);
    EXPECT_NEAR(noteHz(57.0f), 220.0f, 1e-3f);
    EXPECT_NEAR(noteHz(60.0f), 261.6256f, 1e-3f);
}

TEST(Limiter, NothingPassesTheCeilingAndQuietSoundPassesUnchanged) {
    constexpr float kCeiling = 0.78f;
    struct Signal {
        const char* name;
        float (*at)(int);
    };
    const Signal loud[] = {
        {"sine 12 dB over", [](int i) { return 3.0f * sinTurns(static_cast<float>(i) * 440.0f / 48000.0f); }},
        {"square at full scale", [](int i) { return (i / 50) % 2 ? 1.0f : -1.0f; }},
        {"lone spike", [](int i) { return i == 3000 ? 8.0f : 0.0f; }},
    };
    for (const Signal& s : loud) {
        Limiter limiter(kCeiling);
        float peak = 0.0f;
        for (int i = 0; i < 20000; ++i) {
            float l = s.at(i), r = -s.at(i);
            limiter.process(l, r);
            peak = std::max({peak, std::fabs(l), std::fabs(r)});
        }
        EXPECT_LE(peak, kCeiling) << s.name;
        EXPECT_GT(peak, 0.5f * kCeiling) << s.name;
    }
    Limiter limiter(kCeiling);
    const auto quiet = [](int i) { return 0.5f * sinTurns(static_cast<float>(i) * 0.01f); };
    constexpr int kDelay = static_cast<int>(Limiter::kLookahead) - 1;
    for (int i = 0; i < 5000; ++i) {
        float l = quiet(i), r = quiet(i);
        limiter.process(l, r);
        ASSERT_EQ(l, i >= kDelay ? quiet(i - kDelay) : 0.0f) << i;
    }
}

const ScoreTimes kTimes = ScoreTimes::forTimeline(20.0f, 0.0, 64.0);

RocketLaunch rocket(double e, int system, float pan, float distance) {
    return {e, system, system == 1 ? 4.0f : 3.0f, pan, distance};
}

// Six rockets well apart, near and far, left and right.
const std::vector<RocketLaunch> kLaunches{
    rocket(50.05, 2, -0.8f, 12.0f), rocket(50.8, 1, 0.5f, 30.0f), rocket(51.6, 3, 0.0f, 18.0f),
    rocket(52.45, 4, 0.9f, 60.0f),  rocket(53.3, 2, -0.3f, 9.0f), rocket(54.2, 1, 0.2f, 20.0f),
};

std::vector<float> renderFrom(Soundtrack& s, std::int64_t frames, int chunk) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    for (std::int64_t done = 0; done < frames;) {
        const auto n = static_cast<int>(std::min<std::int64_t>(chunk, frames - done));
        s.render(out.data() + 2 * done, n);
        done += n;
    }
    return out;
}

// The tests start a few seconds before the first cue: the seconds of music
// before it would change nothing they hold, and take long to make.
constexpr std::int64_t kStart = 44 * kSampleRate;

TEST(Soundtrack, SameCuesGiveTheSameSamplesHoweverTheyArrive) {
    constexpr std::int64_t kFrom = 49 * kSampleRate;
    constexpr std::int64_t kFrames = 9 * kSampleRate;

    // All cues at once, rendered in one piece.
    Soundtrack early(kTimes);
    for (const auto& l : kLaunches) early.launch(l);
    early.seek(kStart);
    renderFrom(early, kFrom - kStart, 4096);
    const std::vector<float> reference = renderFrom(early, kFrames, 4096);

    // Each cue just as its frame comes (the live path), in odd pieces.
    Soundtrack justInTime(kTimes);
    justInTime.seek(kStart);
    std::vector<float> late(2 * static_cast<std::size_t>(kFrom + kFrames - kStart));
    std::size_t next = 0;
    for (std::int64_t done = kStart; done < kFrom + kFrames;) {
        while (next < kLaunches.size() && kLaunches[next].e * kSampleRate <= static_cast<double>(done)) {
            justInTime.launch(kLaunches[next++]);
        }
        const auto n = static_cast<int>(std::min<std::int64_t>(797, kFrom + kFrames - done));
        justInTime.render(late.data() + 2 * (done - kStart), n);
        done += n;
    }
    late.erase(late.begin(), late.begin() + 2 * (kFrom - kStart));
    ASSERT_EQ(late.size(), reference.size());
    EXPECT_TRUE(late == reference);
}

TEST(Soundtrack, EveryBurstIsHeardWhenTheRocketsLifetimeRunsOut) {
    constexpr std::int64_t kFrom = 50 * kSampleRate;
    constexpr std::int64_t kFrames = 10 * kSampleRate;
    // The rockets alone: the render with them less the render without.
    Soundtrack with(kTimes), without(kTimes);
    for (const auto& l : kLaunches) with.launch(l);
    with.seek(kStart);
    without.seek(kStart);
    renderFrom(with, kFrom - kStart, 4096);
    renderFrom(without, kFrom - kStart, 4096);
    std::vector<float> rockets = renderFrom(with, kFrames, 4096);
    const std::vector<float> music = renderFrom(without, kFrames, 4096);
    for (std::size_t i = 0; i < rockets.size(); ++i) rockets[i] -= music[i];

    std::vector<double> bursts;
    for (const auto& l : kLaunches) bursts.push_back(burstTime(l) - 50.0);
    const std::vector<double> onsets = test::findOnsets(rockets);
    EXPECT_EQ(onsets.size(), bursts.size());
    EXPECT_LE(test::farthestFrom(onsets, bursts), 0.020);
    EXPECT_LE(test::farthestFrom(bursts, onsets), 0.020);

    // Placed where the launch point stood: the rocket on the left is louder on the left.
    const auto energyAround = [&](double seconds, int channel) {
        double sum = 0.0;
        const auto first = static_cast<std::size_t>(seconds * kSampleRate);
        for (std::size_t i = first; i < first + 4800; ++i) sum += rockets[2 * i + channel] * rockets[2 * i + channel];
        return sum;
    };
    EXPECT_GT(energyAround(bursts[0], 0), 4.0 * energyAround(bursts[0], 1));
    EXPECT_GT(energyAround(bursts[3], 1), 4.0 * energyAround(bursts[3], 0));
}

TEST(Soundtrack, TooManyCuesAreDroppedNotStored) {
    Soundtrack s(kTimes);
    for (int i = 0; i < 100000; ++i) s.launch(rocket(50.0 + i * 1e-5, 2, 0.0f, 10.0f));
    s.launch({std::nan(""), 1, 4.0f, 0.0f, 10.0f});
    std::vector<float> out(2 * 48000);
    s.seek(50 * kSampleRate);
    for (int k = 0; k < 5; ++k) s.render(out.data(), 48000);
    for (const float v : out) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f);
}

}  // namespace
}  // namespace orv::sound
