#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "support/LogCapture.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace furrow {
namespace {

// ---- Mixer ----

// A clip whose every sample tells where it is, so the output shows the position.
Clip ramp(int length, float step = 0.001f) {
    Clip clip{"ramp", std::vector<float>(length), false};
    for (int i = 0; i < length; ++i)
        clip.samples[i] = step * static_cast<float>(i);
    return clip;
}

Clip flat(int length, float level) {
    return Clip{"flat", std::vector<float>(length, level), false};
}

std::vector<float> run(Mixer& mixer, int frames, int channels = 1) {
    std::vector<float> out(static_cast<std::size_t>(frames) * channels, 123.0f);
    mixer.mix(out.data(), frames, channels);
    return out;
}

TEST(Mixer, WritesExactlyTheFramesAskedForOnEveryChannel) {
    Mixer mixer;
    int loop = mixer.addClip(ramp(700));
    mixer.play(loop, 1.0f, true);
    for (int channels : {1, 2, 6}) {
        for (int frames : {1, 255, 256, 257, 1024, 1500}) {
            const float guard = 99.0f;
            std::vector<float> out(static_cast<std::size_t>(frames + 4) * channels, guard);
            mixer.mix(out.data(), frames, channels);
            for (int f = 0; f < frames; ++f) {
                for (int c = 0; c < channels; ++c) {
                    ASSERT_EQ(out[f * channels + c], out[f * channels])
                        << frames << "x" << channels;
                    ASSERT_LE(std::abs(out[f * channels + c]), 1.0f);
                }
            }
            for (std::size_t i = static_cast<std::size_t>(frames) * channels; i < out.size(); ++i)
                ASSERT_EQ(out[i], guard) << "wrote past " << frames << "x" << channels;
        }
    }
}

TEST(Mixer, PauseSilencesAndResumeCarriesOnWhereItStopped) {
    Clip clip = ramp(2000);
    Mixer paused;
    Mixer straight;
    paused.play(clip);
    straight.play(clip);

    std::vector<float> before = run(paused, 300);
    EXPECT_EQ(before, run(straight, 300));

    paused.setPaused(true);
    EXPECT_TRUE(paused.paused());
    std::vector<float> silence = run(paused, 5000, 2);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](float x) { return x == 0.0f; }));

    paused.setPaused(false);
    std::vector<float> after = run(paused, 300);
    EXPECT_FLOAT_EQ(after[0], clip.samples[300]);
    EXPECT_EQ(after, run(straight, 300));
}

TEST(Mixer, OneShotEndsAndFreesItsVoice) {
    Mixer mixer;
    VoiceId voice = mixer.play(mixer.addClip(flat(300, 0.5f)));
    ASSERT_TRUE(voice);

    std::vector<float> out = run(mixer, 299);
    EXPECT_FLOAT_EQ(out.back(), 0.5f);
    EXPECT_TRUE(mixer.isPlaying(voice));

    out = run(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_FALSE(mixer.isPlaying(voice));
    EXPECT_EQ(mixer.voiceCount(), 0);
    // A stale id is harmless.
    mixer.setVolume(voice, 1.0f);
    mixer.stop(voice);
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(Mixer, LoopKeepsGoingAndRepeatsExactly) {
    Mixer mixer;
    Clip clip = ramp(100);
    VoiceId voice = mixer.play(clip, 1.0f, true);
    std::vector<float> out = run(mixer, 20000);
    EXPECT_TRUE(mixer.isPlaying(voice));
    // Past the short fade-in the output is the clip over and over.
    for (int f = 1000; f < 20000; ++f)
        ASSERT_FLOAT_EQ(out[f], clip.samples[f % 100]) << f;
}

TEST(Mixer, PitchChangesTheRateWithInterpolation) {
    Mixer mixer;
    Clip clip = ramp(300);
    VoiceId slow = mixer.play(clip);
    mixer.setPitch(slow, 0.5f);
    std::vector<float> out = run(mixer, 8);
    for (int f = 0; f < 8; ++f)
        EXPECT_FLOAT_EQ(out[f], 0.0005f * f);

    Mixer fast;
    VoiceId voice = fast.play(clip);
    fast.setPitch(voice, 2.0f);
    run(fast, 149);
    EXPECT_TRUE(fast.isPlaying(voice));
    run(fast, 1);
    EXPECT_FALSE(fast.isPlaying(voice));
}

TEST(Mixer, StopAndVolumeGlideInsteadOfStepping) {
    Mixer mixer;
    int clip = mixer.addClip(flat(48000, 0.8f));
    VoiceId voice = mixer.play(clip);
    // A silent voice has nothing to fade, but must still be freed.
    mixer.stop(mixer.play(clip, 0.0f, true));
    run(mixer, 10);
    mixer.setVolume(voice, 0.25f);
    std::vector<float> out = run(mixer, 1000);
    EXPECT_GT(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out.back(), 0.2f);

    mixer.stop(voice);
    EXPECT_FALSE(mixer.isPlaying(voice));
    out = run(mixer, 1000);
    EXPECT_GT(out[0], 0.0f);
    for (int f = 1; f < 1000; ++f)
        ASSERT_LE(std::abs(out[f] - out[f - 1]), 0.01f) << f;
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(Mixer, MasterVolumeScalesTheMix) {
    Clip clip = ramp(500, 0.0005f);
    Mixer full;
    Mixer half;
    full.play(clip, 0.8f, true);
    half.play(clip, 0.8f, true);
    half.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(half.masterVolume(), 0.5f);
    std::vector<float> loud = run(full, 4000);
    std::vector<float> soft = run(half, 4000);
    for (int f = 1000; f < 4000; ++f)
        ASSERT_NEAR(soft[f], 0.5f * loud[f], 1e-6f) << f;

    half.setMasterVolume(0.0f);
    soft = run(half, 1000);
    EXPECT_EQ(soft.back(), 0.0f);
}

TEST(Mixer, EffectsVolumeScalesOneShotsAndLeavesLoops) {
    Clip clip = ramp(5000, 0.0001f);
    Mixer full;
    Mixer quiet;
    quiet.setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(quiet.effectsVolume(), 0.25f);
    for (Mixer* m : {&full, &quiet})
        m->play(clip, 0.8f, true);
    // A loop alone sounds the same under any effects volume.
    std::vector<float> loud = run(full, 2000);
    std::vector<float> soft = run(quiet, 2000);
    for (int f = 1000; f < 2000; ++f)
        ASSERT_NEAR(soft[f], loud[f], 1e-6f) << f;
    // A one-shot on top adds a quarter as much.
    Clip shot = flat(3000, 0.2f);
    for (Mixer* m : {&full, &quiet})
        m->play(shot, 1.0f);
    loud = run(full, 2000);
    soft = run(quiet, 2000);
    for (int f = 1000; f < 2000; ++f)
        ASSERT_NEAR(loud[f] - soft[f], 0.75f * 0.2f, 1e-4f) << f;
}

TEST(Mixer, ManyLoudVoicesStayWithinFullScale) {
    for (float level : {1.0f, -1.0f}) {
        Mixer mixer;
        int loud = mixer.addClip(flat(4000, level));
        for (int i = 0; i < Mixer::kMaxVoices; ++i)
            mixer.play(loud, 2.0f);
        std::vector<float> out = run(mixer, 2000, 2);
        for (float x : out) {
            ASSERT_LE(std::abs(x), 1.0f);
            ASSERT_GT(std::abs(x), 0.99f);
        }
    }
    // Quiet sums pass through untouched.
    Mixer quiet;
    quiet.play(quiet.addClip(flat(100, 0.3f)));
    quiet.play(quiet.addClip(flat(100, 0.4f)));
    EXPECT_FLOAT_EQ(run(quiet, 1)[0], 0.7f);
}

TEST(Mixer, FullMixerReplacesTheOldestOneShotButNoLoop) {
    Mixer mixer;
    int clip = mixer.addClip(flat(48000, 0.01f));
    std::vector<VoiceId> voices;
    for (int i = 0; i < Mixer::kMaxVoices; ++i)
        voices.push_back(mixer.play(clip, 1.0f, i % 2 == 1));

    VoiceId extra = mixer.play(clip);
    EXPECT_TRUE(mixer.isPlaying(extra));
    EXPECT_FALSE(mixer.isPlaying(voices[0]));
    for (int i = 1; i < Mixer::kMaxVoices; ++i)
        EXPECT_TRUE(mixer.isPlaying(voices[i])) << i;
    EXPECT_TRUE(mixer.isPlaying(mixer.play(clip)));
    EXPECT_FALSE(mixer.isPlaying(voices[2]));

    Mixer loops;
    int hum = loops.addClip(flat(48000, 0.01f));
    for (int i = 0; i < Mixer::kMaxVoices; ++i)
        loops.play(hum, 1.0f, true);
    EXPECT_FALSE(loops.play(hum));
    EXPECT_EQ(loops.voiceCount(), Mixer::kMaxVoices);
}

TEST(Mixer, UnknownOrEmptyClipsPlayNothing) {
    Mixer mixer;
    int empty = mixer.addClip(Clip{"empty", {}, false});
    EXPECT_EQ(mixer.findClip("empty"), empty);
    EXPECT_EQ(mixer.findClip("missing"), -1);
    EXPECT_FALSE(mixer.play(empty));
    EXPECT_FALSE(mixer.play(-1));
    EXPECT_FALSE(mixer.play(mixer.clipCount()));
    EXPECT_EQ(mixer.voiceCount(), 0);
}

// ---- Device ----

// Points SDL at an audio driver for one test and restores the old choice.
class AudioDriver {
  public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old, had_ = true;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (had_)
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

  private:
    std::string saved_;
    bool had_ = false;
};

TEST(AudioDevice, WithoutADeviceLogsOnceAndStaysSilent) {
    AudioDriver driver("no-such-driver");
    Mixer mixer;
    std::size_t linesBefore = test::logged().size();
    {
        AudioDevice device(mixer);
        EXPECT_FALSE(device.isOpen());
        ASSERT_EQ(test::logged().size(), linesBefore + 1);
        EXPECT_NE(test::logged().back().find("audio"), std::string::npos);
        EXPECT_TRUE(mixer.play(mixer.addClip(flat(10, 0.5f))));
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioDevice, PullsTheMixAndLetsGoOfAudioWhenDone) {
    AudioDriver driver("dummy");
    Mixer mixer;
    {
        AudioDevice device(mixer);
        ASSERT_TRUE(device.isOpen());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        VoiceId voice = mixer.play(mixer.addClip(flat(480, 0.5f)));
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (mixer.isPlaying(voice) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(mixer.isPlaying(voice));
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

} // namespace
} // namespace furrow
