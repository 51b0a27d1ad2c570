#include "app/Sounds.h"
#include "platform/Content.h"
#include "platform/audio/AudioControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Ui.h"
#include "support/LogCapture.h"
#include "support/Probe.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class AudioSourceTest : public ::testing::Test, public EngineFixture {
  protected:
    AudioSourceTest() { engine.addSystem(audio); }
    ~AudioSourceTest() override {
        engine.removeSystem(audio);
        setAudioPaused(false);
        setMasterVolume(1.0f);
    }

    Object& withSource(const std::string& name, const std::string& clip, bool loop,
                       bool playOnAwake, bool active = true) {
        // Set up while inactive, as a scene file fills a source before it wakes.
        Object& o = engine.createObject(name);
        o.setActive(false);
        AudioSource& s = o.add<AudioSource>();
        s.clip = clip;
        s.loop = loop;
        s.playOnAwake = playOnAwake;
        o.setActive(active);
        return o;
    }

    // Pulls frames of stereo from the mixer, as the sound device does.
    std::vector<float> pull(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2 + 2, 42.0f);
        audio.mixer().mix(out.data(), frames, 2);
        EXPECT_EQ(out[out.size() - 2], 42.0f) << "wrote past the frames asked for";
        out.resize(out.size() - 2);
        return out;
    }
    static float peak(const std::vector<float>& s) {
        float p = 0.0f;
        for (float v : s)
            p = std::max(p, std::abs(v));
        return p;
    }
    int clipLength(const char* name) {
        return static_cast<int>(audio.mixer().clip(audio.mixer().findClip(name)).samples.size());
    }

    AudioSystem audio{gameSounds()};
};

TEST_F(AudioSourceTest, EveryClipOfTheGameIsThere) {
    for (const char* name :
         {"engine_idle", "engine_work", "truck_engine", "bus_engine", "checkpoint", "coin",
          "cone_hit", "win", "fail", "click", "water_fill", "cow", "sheep", "hen"})
        EXPECT_GE(audio.mixer().findClip(name), 0) << name;
}

int clipsMade = 0;
std::vector<Clip> oneTone() {
    ++clipsMade;
    return {{"tone", std::vector<float>(4800, 0.5f), true}};
}

// The game's clips are made once the first frame is shown, or sooner when a
// sound is played first; a loop started before then is heard.
TEST(AudioSystem, AClipMakerRunsOnceWhenTheFirstSoundPlays) {
    clipsMade = 0;
    AudioSystem audio(&oneTone);
    EXPECT_EQ(clipsMade, 0);
    EXPECT_EQ(audio.mixer().clipCount(), 0);
    EXPECT_TRUE(audio.play("tone", 1.0f, true));
    EXPECT_TRUE(audio.play("tone", 1.0f, false));
    EXPECT_EQ(clipsMade, 1);
    EXPECT_EQ(audio.mixer().clipCount(), 1);
    std::vector<float> out(2 * 1000);
    audio.mixer().mix(out.data(), 1000, 2);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.1f);
}

TEST_F(AudioSourceTest, LoopsSoundWhileTheirObjectIsActiveAndEnabled) {
    Object& engineSound = withSource("Sound_eff", "engine_work", true, true);
    AudioSource& s = *engineSound.get<AudioSource>();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_GT(peak(pull(4800)), 0.01f);

    engineSound.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    pull(4800); // the short fade-out
    EXPECT_EQ(peak(pull(4800)), 0.0f);
    EXPECT_EQ(audio.mixer().voiceCount(), 0);

    engineSound.setActive(true);
    EXPECT_TRUE(s.isPlaying()) << "back on: sounding again";
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.setEnabled(true);
    EXPECT_TRUE(s.isPlaying());

    // A looped clip keeps sounding well past its own length.
    pull(clipLength("engine_work") * 2 + 100);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, AOneShotLastsItsClipAtItsPitch) {
    struct Case {
        float pitch;
        double share; // of the clip's length in output frames
    };
    const int length = clipLength("coin");
    for (Case c : {Case{1.0f, 1.0}, Case{2.0f, 0.5}, Case{0.5f, 2.0}}) {
        Object& o = withSource("Coin", "coin", false, false);
        AudioSource& s = *o.get<AudioSource>();
        s.pitch = c.pitch;
        s.play();
        int count = static_cast<int>(length * c.share);
        pull(count - 64);
        EXPECT_TRUE(s.isPlaying()) << "pitch " << c.pitch;
        pull(128);
        EXPECT_FALSE(s.isPlaying()) << "pitch " << c.pitch;
        engine.destroy(o);
        frames(1);
    }
}

TEST_F(AudioSourceTest, SilentSourcesPlayNothing) {
    Object& off = withSource("Off", "cow", false, true, false);
    off.get<AudioSource>()->play();
    off.get<AudioSource>()->playOneShot("hen");
    Object& on = withSource("On", "cow", false, false);
    on.get<AudioSource>()->setEnabled(false);
    on.get<AudioSource>()->play();
    EXPECT_EQ(audio.mixer().voiceCount(), 0) << "inactive or disabled sources stay silent";

    std::size_t logged = test::logged().size();
    Object& wrong = withSource("Wrong", "moo", false, false);
    wrong.get<AudioSource>()->play();
    wrong.get<AudioSource>()->play();
    EXPECT_FALSE(wrong.get<AudioSource>()->isPlaying());
    ASSERT_EQ(test::logged().size(), logged + 1) << "an unknown clip is reported once";
    EXPECT_EQ(test::logged().back(), "audio: no clip \"moo\"");
}

TEST_F(AudioSourceTest, OneShotsRingOutAfterTheirSourceGoes) {
    Object& coin = withSource("Coin", "", false, false);
    coin.get<AudioSource>()->playOneShot("coin");
    engine.destroy(coin);
    frames(1);
    EXPECT_EQ(audio.mixer().voiceCount(), 1);
    EXPECT_GT(peak(pull(2400)), 0.01f);
}

TEST_F(AudioSourceTest, GlobalPauseSilencesAndResumesWhereItWas) {
    withSource("Idle", "engine_idle", true, true);
    const std::vector<float> before = pull(1200);
    ASSERT_GT(peak(before), 0.01f);

    setAudioPaused(true);
    frames(1);
    EXPECT_EQ(peak(pull(4800)), 0.0f);
    EXPECT_EQ(audio.mixer().voiceCount(), 1) << "paused, not stopped";

    setAudioPaused(false);
    frames(1);
    EXPECT_GT(peak(pull(1200)), 0.01f);
}

TEST_F(AudioSourceTest, MasterVolumeScalesTheMix) {
    Object& o = withSource("Quiet", "engine_idle", true, true);
    o.get<AudioSource>()->setVolume(0.3f); // below the limiter's knee
    // Whole turns of the loop hear every sample once, wherever they start.
    const int turn = clipLength("engine_idle");
    pull(turn); // past the fade-in and the volume glide
    const float full = peak(pull(turn));
    ASSERT_GT(full, 0.01f);

    setMasterVolume(0.5f);
    frames(1);
    pull(1024);
    EXPECT_NEAR(peak(pull(turn)) / full, 0.5f, 1e-3f);
    setMasterVolume(0.0f);
    frames(1);
    pull(1024);
    EXPECT_EQ(peak(pull(turn)), 0.0f);
}

TEST_F(AudioSourceTest, ButtonsClickWhenPressed) {
    Content content{FURROW_TEST_DATA "/content"};
    engine.loadSceneNow(content.loadSceneText(R"({"objects": [
        {"name": "Canvas", "children": [
          {"name": "Play", "components": [{"type": "Image"}, {"type": "Button"}]},
          {"name": "Locked", "components": [{"type": "Button", "interactable": false}]}]}]})",
                                              "click.json", "Click"));
    EXPECT_FALSE(engine.scene().find("Canvas/Locked")->get<Button>()->press());
    EXPECT_EQ(audio.mixer().voiceCount(), 0) << "a button that does not respond stays silent";
    ASSERT_TRUE(engine.scene().find("Canvas/Play")->get<Button>()->press());
    EXPECT_EQ(audio.mixer().voiceCount(), 1);
    EXPECT_GT(peak(pull(clipLength("click"))), 0.01f);
    EXPECT_EQ(audio.mixer().voiceCount(), 0) << "the click has ended";
}

TEST_F(AudioSourceTest, CopiesOfATemplatePlayTheirOwnSound) {
    Object& cow = withSource("Cow", "cow", true, true, false);
    Object& first = engine.instantiate(cow, Vec3(0.0f));
    Object& second = engine.instantiate(cow, Vec3(5.0f));
    first.setActive(true);
    second.setActive(true);
    EXPECT_EQ(audio.mixer().voiceCount(), 2);
    engine.destroy(first);
    frames(1);
    EXPECT_TRUE(second.get<AudioSource>()->isPlaying()) << "destroying one copy leaves the other";
    pull(4800);
    EXPECT_EQ(audio.mixer().voiceCount(), 1);
}

} // namespace
