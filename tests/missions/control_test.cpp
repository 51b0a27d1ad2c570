/*
 * Checks how Control reacts to what the tractor touches: lost health, failure, delayed wins, the
 * change into another vehicle and the direction points. start() loads a level, builds the objects
 * Control refers to and runs one frame. The tests then call its contact methods directly with
 * tagged objects and step frames to the exact moment an effect is due, at 60 frames a second. The
 * results are read from the active flags of named panels and objects.
 */
#include "level/LevelFixture.h"
#include "missions/Control.h"
#include "props/BusMoveForward.h"
#include "props/BusMoveForwardPlayer.h"
#include "state/MyPathManager.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// Volumes and contacts are delivered by hand: the rules are under test.
class ControlTest : public ::testing::Test, public LevelFixture {
  protected:
    Control& start(int level) {
        GameManager& gm = loadLevel(level);
        Object& holder = engine.createObject("Holder");
        // Kept inactive until the movers are disabled and the hidden objects set, so that nothing
        // under it starts in between.
        holder.setActive(false);
        for (const char* name : {"Canvas", "CutScene", "CutsceneOne", "Civilians", "Bus2", "Truck2",
                                 "BusPlayer", "FarmCam", "Bar", "Indication"})
            engine.createObject(name, &holder);
        auto obj = [&](const char* n) { return Handle<Object>(holder.find(n)); };
        holder.find("Bus2")->add<BusMoveForward>().setEnabled(false);
        holder.find("Truck2")->add<BusMoveForward>().setEnabled(false);
        holder.find("BusPlayer")->add<BusMoveForwardPlayer>().setEnabled(false);
        // These two begin hidden, so that seeing them later can only be Control's work.
        holder.find("FarmCam")->setActive(false);
        holder.find("CutsceneOne")->setActive(false);
        Control& c = named("Tractor1").add<Control>();
        c.gm = &gm;
        c.Canvas = obj("Canvas");
        c.CutScene = obj("CutScene");
        c.CutsceneOne = obj("CutsceneOne");
        c.civilianLvL1 = obj("Civilians");
        c.Secondbus = obj("Bus2");
        c.SecondTruck = obj("Truck2");
        c.Player = obj("BusPlayer");
        c.Cam = obj("FarmCam");
        c.RcCam = &named("RC_Cam");
        c.Indication = obj("Indication");
        c.Health = &holder.find("Bar")->add<Image>();
        for (int p = 0; p < 3; ++p) {
            Object& point = engine.createObject("Point" + std::to_string(p), &holder);
            point.setActive(false);
            c.Directionpoint.push_back(&point);
        }
        holder.setActive(true);
        // Control's start step runs in this frame, so every reference it needs has to be set
        // above. Frame counts in the tests go on from here.
        frames(1);
        return c;
    }
    // Control tells contacts apart by tag, so a bare object with the right tag is enough.
    Object& volume(const char* tag) {
        Object& v = engine.createObject(tag);
        v.tag = tag;
        return v;
    }
    // The object has to exist, since the result is not checked for null; inactive ones are found
    // too.
    bool shown(const char* path) { return engine.findByName(path)->activeSelf(); }
};

TEST_F(ControlTest, HealthFallsByTheDamageAndTheThirdHitFails) {
    Control& c = start(13);
    Object& rock = volume("Damag");
    struct Step {
        float health;
        float bar;
        bool failed;
    };
    // Each hit takes 35, and the bar shows the health as a share of 100. The third hit brings 30
    // to -5: the health itself goes below zero, while the bar stops at 0.
    for (Step s : {Step{65, 0.65f, false}, Step{30, 0.3f, false}, Step{-5, 0.0f, true}}) {
        c.onCollisionEnter(rock);
        frames(1);
        EXPECT_FLOAT_EQ(c.CarHealth, s.health);
        EXPECT_NEAR(c.Health->fillAmount, s.bar, 1e-6f);
        EXPECT_EQ(named("FailedPanel").activeSelf(), s.failed) << s.health;
    }
}

TEST_F(ControlTest, HazardVolumesFailAtOnceAndFloodedRoadsCostHealth) {
    // "Damag" fails the level at once as a trigger volume, while a collision with the same tag
    // only costs health.
    for (const char* tag : {"Water", "Damag", "AnimalDamag"}) {
        Control& c = start(13);
        c.onTriggerEnter(volume(tag));
        EXPECT_TRUE(named("FailedPanel").activeSelf()) << tag;
    }
    Control& c = start(13);
    c.onTriggerEnter(volume("DamagWater"));
    EXPECT_FLOAT_EQ(c.CarHealth, 65.0f);
    EXPECT_FALSE(named("FailedPanel").activeSelf());
}

TEST_F(ControlTest, LevelOneOpensWithATwoShotCutScene) {
    start(1);
    EXPECT_FALSE(shown("Canvas"));
    // 3.5 s are 210 frames, so after 209 the first shot must still be running.
    frames(209); // 3.5 s from the start step in the first frame
    EXPECT_FALSE(shown("CutsceneOne"));
    frames(1);
    EXPECT_TRUE(shown("CutsceneOne"));
    EXPECT_FALSE(shown("CutScene"));
    // The second shot is over within another 150 frames, or 2.5 s, and the controls return.
    frames(150);
    EXPECT_TRUE(shown("Canvas"));
    EXPECT_TRUE(named("RC_Cam").activeSelf());
    EXPECT_FALSE(shown("Civilians"));
    EXPECT_FALSE(shown("FarmCam")) << "the fixed camera is for levels 15 to 27";
    start(15);
    EXPECT_TRUE(shown("FarmCam"));
}

TEST_F(ControlTest, ScriptedEndingsWinAfterTheirDelays) {
    struct Case {
        const char* tag;
        int framesToWin;
        bool playerMoves;
    };
    // At 60 frames a second the wins come after 20, 5, 7, 3 and 1.5 s.
    for (Case e :
         {Case{"Bus", 1200, true}, Case{"BusTruck", 300, true}, Case{"BusStop", 420, false},
          Case{"BusStopTruck", 180, false}, Case{"Finish", 90, false}}) {
        Control& c = start(12);
        c.T = &named("Tractor1");
        // One second is less than even the shortest ending, so a clock that still counted would
        // bring up the failed panel before the win.
        GameManager::instance->m_leftTime = 1.0f; // runs out during the ending
        c.onTriggerEnter(volume(e.tag));
        EXPECT_EQ(engine.findByName("BusPlayer")->get<BusMoveForwardPlayer>()->enabled(),
                  e.playerMoves)
            << e.tag;
        // Stops one frame short, so that a win coming too early is caught as well as one coming
        // late.
        frames(e.framesToWin - 1);
        EXPECT_FALSE(named("WinPanel").activeSelf()) << e.tag;
        frames(1);
        EXPECT_TRUE(named("WinPanel").activeSelf()) << e.tag;
        EXPECT_FALSE(named("FailedPanel").activeSelf()) << e.tag;
    }
}

TEST_F(ControlTest, TractorOnSwitchesIntoTheLevelsVehicle) {
    Control& c = start(6);
    Object& truck = engine.createObject("Truck");
    truck.setActive(false);
    Object& truckCam = engine.createObject("TruckCam");
    truckCam.setActive(false);
    c.PlayerTractor = &named("Tractor1");
    // The lists are indexed by level minus one, so level 6 uses entry 5 and the others can stay
    // null.
    c.PlayerVehicle.assign(23, nullptr);
    c.SecondPlayerCam.assign(23, nullptr);
    c.PlayerVehicle[5] = &truck;
    c.SecondPlayerCam[5] = &truckCam;
    // Switched on so that its being switched off with the change can be seen.
    named("RC_Cam").setActive(true);
    c.onTriggerEnter(volume("TractorOn"));
    EXPECT_TRUE(named("Img").activeSelf());
    // 0.7 s are 42 frames, so 41 leave the tractor in place and the next one removes it. Six more
    // make 48, which is 0.8 s.
    frames(41);
    EXPECT_TRUE(named("Tractor1").activeSelf());
    frames(1);
    EXPECT_FALSE(named("Tractor1").activeSelf()) << "the tractor goes at 0.7 s";
    EXPECT_FALSE(truck.activeSelf());
    frames(6);
    EXPECT_TRUE(truck.activeSelf()) << "the truck and its camera come at 0.8 s";
    EXPECT_TRUE(truckCam.activeSelf());
    EXPECT_FALSE(named("RC_Cam").activeSelf());
    frames(48);
    EXPECT_FALSE(named("Img").activeSelf());
}

TEST_F(ControlTest, TokensRevealTheNextDirectionPoint) {
    Control& c = start(12);
    Object& token = volume("Token");
    c.onTriggerEnter(token);
    EXPECT_FALSE(shown("Point0"));
    EXPECT_TRUE(shown("Point1"));
    // A collected token is switched off, which is why each further contact below uses a new one.
    EXPECT_FALSE(token.activeSelf());
    c.onTriggerEnter(volume("Token"));
    c.onTriggerEnter(volume("Token")); // past the last point: nothing more to show
    // The index counts every token: after three it is 3, one past the last of the three points,
    // and no point may be looked up with it.
    EXPECT_EQ(c.i, 3);
}

} // namespace
