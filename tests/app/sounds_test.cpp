/*
 * Tests the game's sound clips purely as sample data, without playing anything. The tests share
 * one list through clips(), and the loopable flag decides which edge rule applies to a clip:
 * one-shots must begin and end near zero, while loops must join up with themselves and carry no
 * offset. The last test builds the whole set a second time and compares it with the shared one.
 */
#include "app/Sounds.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace furrow {
namespace {

const std::vector<Clip>& clips() {
    return gameSounds();
}

struct Expected {
    const char* name;
    bool loopable;
};

// The size check compares this table with the whole clip list, so a new clip needs a row here too.
const Expected kExpected[] = {
    {"engine_idle", true}, {"engine_work", true}, {"truck_engine", true}, {"bus_engine", true},
    {"water_fill", true},  {"checkpoint", false}, {"coin", false},        {"cone_hit", false},
    {"win", false},        {"fail", false},       {"click", false},       {"cow", false},
    {"sheep", false},      {"hen", false},
};

TEST(GameSounds, EveryClipIsThereAndSensiblyLevelled) {
    EXPECT_EQ(clips().size(), std::size(kExpected));
    for (const Expected& e : kExpected) {
        const Clip* clip = findClip(clips(), e.name);
        ASSERT_NE(clip, nullptr) << e.name;
        EXPECT_EQ(clip->loopable, e.loopable) << e.name;
        ASSERT_FALSE(clip->samples.empty()) << e.name;
        float peak = 0.0f;
        for (float x : clip->samples) {
            // Needed before the peak is taken: std::max(peak, NaN) keeps the old peak, so a NaN
            // would otherwise go unnoticed.
            ASSERT_TRUE(std::isfinite(x)) << e.name;
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_GT(peak, 0.1f) << e.name;
        EXPECT_LE(peak, 1.0f) << e.name;
    }
}

TEST(GameSounds, OneShotsStartAndEndInSilence) {
    for (const Clip& clip : clips()) {
        if (clip.loopable) continue;
        EXPECT_LT(std::abs(clip.samples.front()), 1e-3f) << clip.name;
        EXPECT_LT(std::abs(clip.samples.back()), 1e-3f) << clip.name;
    }
}

// The step from the last sample back to the first must look like any other
// step of the clip: a seam shows as a step far larger than nearly all others.
TEST(GameSounds, LoopsRunOnFromTheirEndIntoTheirStart) {
    for (const Clip& clip : clips()) {
        if (!clip.loopable) continue;
        const std::vector<float>& s = clip.samples;
        std::vector<float> steps;
        double sum = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            steps.push_back(std::abs(s[i] - s[i - 1]));
            sum += s[i];
        }
        std::sort(steps.begin(), steps.end());
        // The 99th percentile of the step sizes. With 1000 samples there are 999 steps and the
        // index is 989, which leaves the 9 largest steps above it, so a few sharp jumps inside the
        // clip do not loosen the limit.
        float usual = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(s.front() - s.back()), usual) << clip.name;
        // No offset either, or starting and stopping the loop would thump.
        EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), 1e-3) << clip.name;
    }
}

TEST(GameSounds, SynthesisIsDeterministic) {
    std::vector<Clip> again = synthesiseGameSounds();
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(again.size(), clips().size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].name, clips()[i].name);
        EXPECT_EQ(again[i].samples, clips()[i].samples) << again[i].name;
    }
}

} // namespace
} // namespace furrow
