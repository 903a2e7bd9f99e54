// The score follows the timeline: its sections turn where the picture turns,
// wherever the configured leaf switch puts the dusk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/season_timeline.h"
#include "sound/score.h"

namespace orv::sound {
namespace {

struct SectionCase {
    float leafSwitch;
    double sceneMinusE;
    double dusk;  // e at which the dusk starts
};

class ScoreSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(ScoreSections, TurnAtTheTimelinesMoments) {
    const SectionCase c = GetParam();
    const ScoreTimes times = ScoreTimes::forTimeline(c.leafSwitch, c.sceneMinusE, 64.0);
    const double night = c.dusk + kDuskSeconds;
    const struct {
        double e;
        Section section;
    } expected[] = {
        {0.0, Section::Spring},          {c.dusk - 0.01, Section::Spring}, {c.dusk, Section::Dusk},
        {night - 0.01, Section::Dusk},   {night, Section::Night},          {49.99, Section::Night},
        {kFireworksFrom, Section::Finale}, {63.99, Section::Finale},       {64.0, Section::Silence},
        {-0.01, Section::Silence},
    };
    for (const auto& moment : expected) {
        EXPECT_EQ(sectionName(sectionAt(times, moment.e)), sectionName(moment.section)) << "at e = " << moment.e;
    }

    // The notes say the same: the dusk opens with the gong, spring's bells stop
    // there, and the night has only its glass bells until the finale's gong.
    const auto notes = composeScore(times);
    const auto gong = std::find_if(notes.begin(), notes.end(), [](const Note& n) { return n.instrument == Instrument::Gong; });
    ASSERT_NE(gong, notes.end());
    EXPECT_DOUBLE_EQ(gong->start, c.dusk);
    for (const Note& n : notes) {
        if (n.instrument == Instrument::Glass) {
            EXPECT_GE(n.start, night);
            EXPECT_LT(n.start, kFireworksFrom);
        }
        if (n.instrument == Instrument::Bell && n.start >= night) {
            EXPECT_GE(n.start, kFireworksFrom);
        }
    }
    EXPECT_TRUE(std::is_sorted(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; }));
}

INSTANTIATE_TEST_SUITE_P(LeafSwitch, ScoreSections,
                         ::testing::Values(SectionCase{20.0f, 0.0, 20.0}, SectionCase{30.0f, 0.0, 30.0},
                                           // The live demo: t runs ahead of e by the start-up.
                                           SectionCase{20.0f, 0.75, 19.25}));

TEST(ScoreTimes, AbsurdLeafSwitchesKeepTheSectionsInOrder) {
    for (const float leafSwitch : {-100.0f, 0.0f, 48.0f, 1000.0f, std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity()}) {
        const ScoreTimes t = ScoreTimes::forTimeline(leafSwitch, 0.0, 64.0);
        EXPECT_LE(0.0, t.duskFrom) << leafSwitch;
        EXPECT_LE(t.duskFrom, t.nightFrom) << leafSwitch;
        EXPECT_LE(t.nightFrom, t.finaleFrom) << leafSwitch;
        EXPECT_DOUBLE_EQ(t.finaleFrom, kFireworksFrom) << leafSwitch;
        const auto notes = composeScore(t);
        EXPECT_FALSE(notes.empty());
        for (const Note& n : notes) ASSERT_TRUE(std::isfinite(n.start) && n.start >= 0.0 && n.start < 64.0) << leafSwitch;
    }
}

TEST(ScoreMix, WindBlowsWithTheFallingLeavesOnly) {
    const ScoreTimes times = ScoreTimes::forTimeline(20.0f, 0.0, 64.0);
    EXPECT_EQ(mixAt(times, kFallingLeavesFrom - 0.1).wind, 0.0f);
    EXPECT_GT(mixAt(times, 30.0).wind, 0.5f);
    EXPECT_EQ(mixAt(times, kFallingLeavesUntil + 0.1).wind, 0.0f);
    // The music fades in from the first frame and out by the end of the flight.
    EXPECT_EQ(mixAt(times, 0.0).music, 0.0f);
    EXPECT_GT(mixAt(times, 10.0).music, 0.5f);
    EXPECT_EQ(mixAt(times, 64.0).music, 0.0f);
}

}  // namespace
}  // namespace orv::sound
