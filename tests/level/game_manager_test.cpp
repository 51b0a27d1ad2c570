/*
 * Drives a GameManager through loading, countdown, buttons, winning, failing and loss of focus. A
 * test loads a level through loadLevel, steps it with frames, and reads the outcome from panels,
 * time scale, audio, store and advert calls. Parking levels have their countdown running after the
 * first frame, while farming levels hold it until GotIt. Some of the state is static or
 * process-wide, such as Menu::levelnum and the audio pause, so tests set the values they depend
 * on.
 */
#include "app/WindowedGame.h"
#include "level/LevelFixture.h"
#include "platform/audio/AudioControl.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class GameManagerTest : public ::testing::Test, public LevelFixture {};

TEST_F(GameManagerTest, AParkingLevelPutsTheVehicleAtItsStartAndCountsDown) {
    // Leaves time frozen and audio paused on purpose, to prove that loading a level resets both.
    engine.setTimeScale(0.0); // as left by a failed level
    setAudioPaused(true);
    GameManager& gm = loadLevel(1, 2);
    EXPECT_EQ(engine.timeScale(), 1.0);
    EXPECT_FALSE(audioPaused());
    EXPECT_EQ(GameManager::instance.get(), &gm);
    Object& vehicle = named("Tractor3");
    EXPECT_TRUE(vehicle.activeSelf());
    EXPECT_FALSE(named("Tractor1").activeSelf());
    EXPECT_EQ(vehicle.position(), Vec3(0, 0, 5));
    EXPECT_TRUE(named("Level1").activeSelf());
    EXPECT_EQ(named("Mes").get<Text>()->text, "Level 1 instructions");
    // The store counts levels from 1 and levelno from 0, so stored level 1 becomes 0. The vehicle
    // number is 0-based in both places.
    EXPECT_EQ(gm.levelno, 0);
    EXPECT_EQ(gm.Vehicleno, 2);
    EXPECT_TRUE(named("Eng_Btn").activeSelf());
    EXPECT_TRUE(named("Parking_area").activeSelf());
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"show banner top-right"}));

    frames(1);
    EXPECT_TRUE(GameManager::m_startTimer);
    EXPECT_TRUE(named("RC_Cam").activeSelf());
    EXPECT_EQ(named("RC_Cam").get<FollowCamera>()->target.get(), &vehicle);
    EXPECT_EQ(test::logged().back(), "Check1");
    // The label writes its digits apart, so this reads 2 minutes 39 seconds.
    EXPECT_EQ(timerText(), "0 2 : 3 9") << "the first frame shows the floor of what is left";
}

TEST_F(GameManagerTest, TheCountdownShowsMinutesAndSecondsAndFailsOnce) {
    GameManager& gm = loadLevel(10);
    frames(1);
    EXPECT_EQ(timerText(), "0 3 : 5 9");
    struct Case {
        float left; // before the frame of 1/60 s
        const char* shown;
    };
    // The frame takes off 1/60 s before the text is made, so the first case shows exactly 10 s and
    // 75 s becomes 74.98 s, shown as 1:14. With 0.4 s left the label already reads zero, yet the
    // level must still be running: failing depends on the time left, not on the text.
    for (Case c : {Case{10.0f + 1.0f / 60.0f, "0 0 : 1 0"}, Case{9.5f + 1.0f / 60.0f, "0 0 : 0 9"},
                   Case{0.4f + 1.0f / 60.0f, "0 0 : 0 0"}, Case{75.0f, "0 1 : 1 4"}}) {
        gm.m_leftTime = c.left;
        frames(1);
        EXPECT_EQ(timerText(), c.shown) << c.left;
        EXPECT_FALSE(named("FailedPanel").activeSelf()) << "still running at " << c.left;
    }
    // Less than one frame of 1/60 s, about 0.0167 s, so the next frame uses up the time.
    gm.m_leftTime = 0.01f;
    frames(1);
    EXPECT_EQ(timerText(), "0 0 : 0 0");
    EXPECT_TRUE(named("FailedPanel").activeSelf());
    EXPECT_EQ(engine.timeScale(), 0.0);
    EXPECT_FALSE(GameManager::m_startTimer);
    // Hides the panel and lets time run again, so that a second fail would show up as the panel
    // coming back.
    named("FailedPanel").setActive(false);
    engine.setTimeScale(1.0);
    frames(2);
    EXPECT_FALSE(named("FailedPanel").activeSelf()) << "expiry fails the level exactly once";
}

TEST_F(GameManagerTest, TableTimesAndLevelPaths) {
    struct Case {
        int level;
        const char* firstFrame; // a farming level's intro shows its whole time
        bool farming;
    };
    // Levels 15 and 16 stand on either side of the change from parking to farming. A farming level
    // shows its full time, such as 5:25, because nothing has been counted down yet, whereas a
    // parking level has already lost its first frame.
    for (Case c :
         {Case{1, "0 2 : 3 9", false}, Case{11, "0 3 : 0 7", false}, Case{15, "0 4 : 3 4", false},
          Case{16, "0 5 : 2 5", true}, Case{23, "0 8 : 4 5", true}}) {
        GameManager& gm = loadLevel(c.level);
        EXPECT_EQ(named("Canvas_Game").activeSelf(), !c.farming) << c.level;
        EXPECT_EQ(named("Parking_area").activeSelf(), !c.farming) << c.level;
        // The far plane tells the phases apart: 10 during a farming intro, 150 once GotIt is
        // pressed, and 1000 on a parking level.
        EXPECT_EQ(named("RC_Cam/Camera").get<Camera>()->farClipPlane, c.farming ? 10.0f : 1000.0f);
        frames(1);
        EXPECT_EQ(GameManager::m_startTimer, !c.farming) << c.level;
        EXPECT_EQ(timerText(), c.firstFrame) << c.level;
        if (c.farming) {
            EXPECT_TRUE(named("messages").activeSelf());
            // Two seconds of frames, enough to change the label if the countdown were running.
            frames(120);
            EXPECT_EQ(timerText(), c.firstFrame) << "a farming countdown waits for GotIt";
            gm.GameManger_Function("GotIt");
            EXPECT_TRUE(GameManager::m_startTimer);
            EXPECT_TRUE(named("Canvas_Game").activeSelf());
            EXPECT_TRUE(named("Eng_Btn").activeSelf());
            EXPECT_FALSE(named("messages").activeSelf());
            EXPECT_EQ(named("RC_Cam/Camera").get<Camera>()->farClipPlane, 150.0f);
        }
    }
}

// Level 2 uses the marker at local (100, 0, 5). With the parent at (0, 50, 30) its world position
// would be (100, 50, 35), so the two readings cannot be confused.
TEST_F(GameManagerTest, AStartMarkerUnderAMovedParentGivesItsLocalOffset) {
    loadLevel(2, 0, Vec3(0, 50, 30));
    EXPECT_EQ(named("Tractor1").position(), Vec3(100, 0, 5))
        << "the marker's local offset is taken as the world position";
    EXPECT_EQ(named("Tractor1").rotation(), named("Starts/Start2").rotation());
}

TEST_F(GameManagerTest, ButtonsByName) {
    struct Case {
        const char* name;
        double scale; // time scale afterwards
        bool audioPausedAfter;
        const char* shown; // panel active afterwards, or ""
    };
    GameManager& gm = loadLevel(3);
    frames(1);
    // The order matters, because a button acts on the state left by the one before: SettingOff
    // returns to the Pause panel with time stopped, and Resume then clears that. The last two
    // names match no button, which also shows that the match is case-sensitive.
    for (Case c : {Case{"Pause", 0.0, true, "Pause"}, Case{"Resume", 1.0, false, ""},
                   Case{"Pause", 0.0, true, "Pause"}, Case{"Setting", 0.001, true, "Setting"},
                   Case{"SettingOff", 0.0, false, "Pause"}, Case{"Resume", 1.0, false, ""},
                   Case{"Nothing", 1.0, true, ""}, Case{"pause", 1.0, true, ""}}) {
        // Paused before each button, so a false afterwards can only mean that the button itself
        // resumed the audio.
        setAudioPaused(true);
        gm.GameManger_Function(c.name);
        EXPECT_EQ(engine.timeScale(), c.scale) << c.name;
        EXPECT_EQ(audioPaused(), c.audioPausedAfter) << c.name;
        if (*c.shown) {
            EXPECT_TRUE(named(c.shown).activeSelf()) << c.name;
        }
        EXPECT_FALSE(engine.pendingScene()) << c.name;
    }
    // The loop only checks panels that should be open, so the closing of these two is checked
    // here.
    EXPECT_FALSE(named("Pause").activeSelf());
    EXPECT_FALSE(named("Setting").activeSelf());

    // Skipper starts the engine and hides its button. From then on pressing and releasing the
    // pedal swaps the two sound objects, so one is active while the other is not.
    gm.GameManger_Function("Skipper");
    EXPECT_TRUE(gm.engine_Bool);
    EXPECT_FALSE(named("Eng_Btn").activeSelf());
    gm.OnPointDown();
    EXPECT_TRUE(named("Sound_eff").activeSelf());
    EXPECT_FALSE(named("Sound_eff2").activeSelf());
    gm.OnPointUp();
    EXPECT_FALSE(named("Sound_eff").activeSelf());
    EXPECT_TRUE(named("Sound_eff2").activeSelf());

    ads.calls.clear();
    gm.GameManger_Function("Next");
    EXPECT_EQ(store->getInt("IsNext"), 1);
    ASSERT_TRUE(engine.pendingScene());
    EXPECT_EQ(*engine.pendingScene(), "Menu");
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"hide banner top-right"}));
    // No frame has run since Next, so the change of scene is still pending and gm is still alive.
    // A further button simply replaces the pending scene name.
    gm.GameManger_Function("Restart");
    EXPECT_EQ(*engine.pendingScene(), "GamePlay");
    EXPECT_FALSE(gm.engine_Bool);
    gm.GameManger_Function("Menu");
    EXPECT_EQ(*engine.pendingScene(), "Splash");
}

// Checks both sides of the condition: the pedal does nothing before the engine is started, and
// nothing again once a fail has stopped it.
TEST_F(GameManagerTest, EngineSoundsSwitchOnlyWithTheEngineRunning) {
    GameManager& gm = loadLevel(3);
    gm.OnPointDown();
    EXPECT_FALSE(named("Sound_eff").activeSelf()) << "before Skipper";
    gm.GameManger_Function("Skipper");
    gm.Failed();
    gm.OnPointDown();
    EXPECT_FALSE(named("Sound_eff").activeSelf()) << "after a fail";
}

TEST_F(GameManagerTest, WinUnlocksTheNextLevelOnce) {
    GameManager& gm = loadLevel(3);
    // Win takes the level from this static and not from the stored Levelno, so the test has to set
    // it. Level 3 unlocks the key for level 4.
    Menu::levelnum = 3;
    gm.GameManger_Function("Skipper");
    gm.Win();
    EXPECT_EQ(store->getInt("LevelUnlocked4"), 1);
    EXPECT_TRUE(named("WinPanel").activeSelf());
    EXPECT_FALSE(gm.engine_Bool);
    EXPECT_EQ(engine.timeScale(), 1.0) << "a win leaves the time scale";
    store->setInt("LevelUnlocked4", 2); // a value other than 0 is left alone
    gm.Win();
    EXPECT_EQ(store->getInt("LevelUnlocked4"), 2);
    // The key is built as the number plus one with no upper limit, so level 23 writes a key for
    // 24.
    Menu::levelnum = 23;
    gm.Win();
    EXPECT_EQ(store->getInt("LevelUnlocked24"), 1);
}

// A level has one outcome, and the first to arrive blocks the other. Each block loads a fresh
// level: a finished win, a win that has begun but not finished, and a fail.
TEST_F(GameManagerTest, AWonOrFailedLevelKeepsItsOutcome) {
    Menu::levelnum = 2;
    {
        GameManager& gm = loadLevel(2);
        frames(1);
        gm.Win();
        const std::string shown = timerText();
        frames(60);
        EXPECT_EQ(timerText(), shown) << "the countdown stops at the win";
        // Almost no time is left, so a countdown still running would fail the level within these
        // two frames.
        gm.m_leftTime = 0.01f;
        frames(2);
        EXPECT_FALSE(named("FailedPanel").activeSelf());
        gm.Failed();
        EXPECT_TRUE(named("WinPanel").activeSelf());
        EXPECT_FALSE(named("FailedPanel").activeSelf()) << "no fail after a win";
        EXPECT_EQ(engine.timeScale(), 1.0);
    }
    {
        GameManager& gm = loadLevel(2);
        frames(1);
        // beginWin claims the outcome before the panel appears. It returns true once, stops time
        // from failing the level meanwhile, and still lets Win finish the job.
        EXPECT_TRUE(gm.beginWin());
        EXPECT_FALSE(gm.beginWin()) << "a second win sequence is refused";
        gm.m_leftTime = 0.01f;
        frames(2);
        EXPECT_FALSE(named("FailedPanel").activeSelf())
            << "time running out during a win sequence does not fail it";
        gm.Win();
        EXPECT_TRUE(named("WinPanel").activeSelf());
    }
    {
        // The wins above already set this key to 1, so it must be cleared for the check after the
        // fail to mean anything.
        store->setInt("LevelUnlocked3", 0);
        GameManager& gm = loadLevel(2);
        frames(1);
        gm.Failed();
        EXPECT_FALSE(gm.beginWin());
        gm.Win();
        EXPECT_FALSE(named("WinPanel").activeSelf()) << "no win after a fail";
        EXPECT_EQ(store->getInt("LevelUnlocked3"), 0);
        gm.GameManger_Function("Pause"); // as losing the window's focus does
        EXPECT_FALSE(named("Pause").activeSelf());
        EXPECT_EQ(engine.timeScale(), 0.0) << "a failed level stays frozen";
    }
}

TEST_F(GameManagerTest, PictureFlashesForOnePointSixSeconds) {
    GameManager& gm = loadLevel(12);
    frames(1);
    gm.ImgSp();
    EXPECT_TRUE(named("Img").activeSelf());
    // At 1/60 s a frame, 1.6 s is 96 frames: the picture is still up after 95 and gone after one
    // more.
    frames(95);
    EXPECT_TRUE(named("Img").activeSelf());
    frames(1);
    EXPECT_FALSE(named("Img").activeSelf());
}

} // namespace

namespace {

TEST_F(GameManagerTest, LeavingTheWindowPausesALevelUnlessSwitchedOff) {
    loadLevel(4);
    frames(1);
    // Gaining focus must leave a running level alone. The setting is read anew at each change of
    // focus, so switching it between the calls takes effect without a reload.
    focusChanged(engine, true);
    EXPECT_EQ(engine.timeScale(), 1.0);
    store->setInt(kKeepRunningUnfocusedKey, 1);
    focusChanged(engine, false);
    EXPECT_EQ(engine.timeScale(), 1.0);
    store->setInt(kKeepRunningUnfocusedKey, 0);
    focusChanged(engine, false);
    EXPECT_EQ(engine.timeScale(), 0.0);
    EXPECT_TRUE(named("Pause").activeSelf());
}

} // namespace
