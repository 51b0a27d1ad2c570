// Levels where the player leaves the tractor for a truck or a bus, and the
// opening of level 1: the real scene, played headless.

#include "missions/Control.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Ui.h"
#include "play/PlayFixture.h"
#include "props/BusMoveForward.h"
#include "props/BusMoveForwardPlayer.h"
#include "state/MyPathManager.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// Drives with the autopilot until the condition holds; false at the limit.
template <class Condition> bool autoplayUntil(Play& play, double limit, Condition done) {
    play.autopilot.setEnabled(true);
    for (double t = 0.0; t < limit; t += 1.0 / 60.0) {
        if (done()) return true;
        play.engine.frame(1.0 / 60.0);
    }
    return done();
}

bool shown(Play& play, const std::string& path) {
    return play.at(path).activeInHierarchy();
}

Object& addVolume(Play& play, const std::string& tag, Vec3 at, int layer) {
    Object& o = play.engine.createObject(tag + " volume");
    o.tag = tag;
    o.setPosition(at);
    BoxCollider& box = o.add<BoxCollider>();
    box.isTrigger = true;
    box.layer = layer;
    box.size = Vec3(4.0f);
    return o;
}

} // namespace

TEST(VehicleSwitch, TheTruckTakesOverAtTheDepotAndItsScriptedDriveWinsLevelSix) {
    Play play;
    play.store->setInt("Cash", 70);
    play.level(6, 1);
    const std::string depot = "Levels/Level6/Site/Depot/";
    Object& truck = play.at(depot + "Truck");
    MyPathManager& path = *MyPathManager::_instance;
    EXPECT_TRUE(shown(play, depot + "ParkedTruck"));
    EXPECT_FALSE(truck.activeSelf());

    // The tractor's gates and posts each move the path on once, and the
    // switch volume once more: both controllers ride on the tractor, each
    // with its own volumes.
    const int switchAt = 4; // Post1, Way2, Post3, Way4, then the switch
    ASSERT_TRUE(autoplayUntil(play, 120.0, [&] { return path.count == switchAt; }));
    ASSERT_TRUE(autoplayUntil(play, 30.0, [&] { return path.count > switchAt; }));
    EXPECT_EQ(path.count, switchAt + 1);
    EXPECT_TRUE(shown(play, "Canvas_HUD/Img"));
    play.run(0.85);
    EXPECT_EQ(path.count, switchAt + 1);
    EXPECT_FALSE(shown(play, "Tractor2"));
    EXPECT_TRUE(shown(play, depot + "ParkedTractor2")) << "the stand-in of the tractor in play";
    EXPECT_FALSE(shown(play, depot + "ParkedTractor1"));
    EXPECT_FALSE(shown(play, depot + "ParkedTruck"));
    EXPECT_TRUE(truck.activeInHierarchy());
    EXPECT_TRUE(shown(play, depot + "TruckCam"));
    EXPECT_FALSE(shown(play, "RC_Cam"));
    EXPECT_EQ(play.engine.findWithTag("Player"), &truck);
    EXPECT_EQ(play.at("EngineSounds/Sound_eff").get<AudioSource>()->clip, "truck_engine");
    EXPECT_EQ(play.at("EngineSounds/Sound_eff2").get<AudioSource>()->clip, "engine_idle");

    // On to the mill: its drive-on line hands the truck to the script, the
    // convoy leaves ahead of it and the stop line parks it.
    Object& convoy = play.at("Levels/Level6/Site/Ending/Convoy");
    const Vec3 convoyAt = convoy.position();
    auto& scripted = *truck.get<BusMoveForwardPlayer>();
    ASSERT_TRUE(autoplayUntil(play, 200.0, [&] { return scripted.enabled(); }));
    EXPECT_FALSE(shown(play, "Canvas_Panels/WinPanel"));
    ASSERT_TRUE(autoplayUntil(play, 5.0, [&] { return !scripted.enabled(); }))
        << "the stop line is reached before the win";
    ASSERT_TRUE(autoplayUntil(play, 5.0, [&] { return play.autopilot.decided(); }));
    EXPECT_TRUE(play.autopilot.won()) << play.autopilot.resultLine();
    EXPECT_GT(glm::length(convoy.position() - convoyAt), 20.0f);

    EXPECT_EQ(play.store->getInt("LevelUnlocked7"), 1);
    EXPECT_EQ(play.store->getInt("Cash"), 70) << "the truck's controller pays nothing";
    const Control& control = *truck.get<Control>();
    EXPECT_FLOAT_EQ(control.CarHealth, 100.0f) << "the autopilot keeps clear of the hazards";
    EXPECT_FLOAT_EQ(play.at(depot + "Truck/Gauge/Health/Bar/Fill").get<Image>()->fillAmount, 1.0f);
}

TEST(VehicleSwitch, TheBusDrivesItselfToTheStopAndTheInterfaceComesBack) {
    Play play;
    play.level(12);
    Object& bus = play.at("Levels/Level12/Site/Depot/Bus");
    ASSERT_TRUE(autoplayUntil(play, 250.0, [&] { return bus.activeInHierarchy(); }));
    auto& scripted = *bus.get<BusMoveForwardPlayer>();
    ASSERT_TRUE(autoplayUntil(play, 200.0, [&] { return scripted.enabled(); }));
    // The "Bus" line: the hint and the overlay go, the traffic moves off.
    EXPECT_FALSE(shown(play, "Levels/Level12/Site/Depot/Bus/Gauge/Hint"));
    EXPECT_FALSE(shown(play, "Canvas_Game"));
    EXPECT_TRUE(play.at("Levels/Level12/Site/Ending/Secondbus").get<BusMoveForward>()->enabled());
    EXPECT_TRUE(play.at("Levels/Level12/Site/Ending/SecondTruck").get<BusMoveForward>()->enabled());

    const double start = play.engine.time().gameTime;
    ASSERT_TRUE(autoplayUntil(play, 8.0, [&] { return !scripted.enabled(); }));
    const double stopped = play.engine.time().gameTime - start;
    ASSERT_TRUE(autoplayUntil(play, 20.0, [&] { return shown(play, "Canvas_Panels/WinPanel"); }));
    // The win comes 7 s after the stop line (the 20 s one from the "Bus"
    // line would come later), and the overlay is back at 12.5 s.
    EXPECT_NEAR(play.engine.time().gameTime - start, stopped + 7.0, 0.05);
    EXPECT_FALSE(shown(play, "Canvas_Game"));
    play.run(12.6 - (play.engine.time().gameTime - start));
    EXPECT_TRUE(shown(play, "Canvas_Game"));
    EXPECT_EQ(play.store->getInt("LevelUnlocked13"), 1);
}

TEST(VehicleSwitch, TheTractorsSwitchSensorHearsOnlyTheSwitchVolumes) {
    Play play;
    play.level(2);
    play.run(0.2);
    Object& tractor = play.at("Tractor1");
    // A "Water" volume is a hazard to the truck's controller and a field
    // patch to the tractor's: the tractor's sensor must not hear it.
    addVolume(play, "Water", tractor.position(), 0);
    play.run(0.3);
    EXPECT_FALSE(shown(play, "Canvas_Panels/FailedPanel"));
    EXPECT_TRUE(tractor.activeInHierarchy());

    addVolume(play, "TractorOn", tractor.position(), 8);
    play.run(0.1);
    EXPECT_TRUE(shown(play, "Canvas_HUD/Img"));
    play.run(0.7);
    EXPECT_FALSE(tractor.activeSelf()) << "the switch hides the tractor after 0.7 s";
}

TEST(LevelOneOpening, TwoShotsThenTheDrivingCameraAndTheOverlay) {
    Play play;
    play.level(1);
    const std::string opening = "Levels/Level1/Opening/";
    struct Moment {
        double at;
        bool first, second, people, overlay;
    };
    // {seconds from the start, first shot, second shot, figures, overlay}
    const Moment moments[] = {{0.1, true, false, true, false},
                              {3.4, true, false, true, false},
                              {3.6, false, true, true, false},
                              {5.9, false, true, true, false},
                              {6.1, false, false, false, true}};
    for (const Moment& m : moments) {
        play.run(m.at - play.engine.time().gameTime);
        SCOPED_TRACE("at " + std::to_string(m.at) + " s");
        EXPECT_EQ(shown(play, opening + "ShotA"), m.first);
        EXPECT_EQ(shown(play, opening + "ShotB"), m.second);
        EXPECT_EQ(shown(play, opening + "Farmers"), m.people);
        EXPECT_EQ(shown(play, opening + "Children"), m.people);
        EXPECT_EQ(shown(play, "Canvas_Game"), m.overlay);
        EXPECT_TRUE(shown(play, "RC_Cam"));
    }
}

TEST(VehicleSwitch, TheTrucksHazardsCostHealthOrEndTheRun) {
    struct Case {
        const char* hazard;
        float health;
        bool fails;
    };
    // {what the truck is put into, its health after, the level fails}
    for (Case c : {Case{"Ending/Puddle1", 65.0f, false}, Case{"Ending/Pond", 100.0f, true},
                   Case{"Meadow/Herd", 100.0f, true}}) {
        SCOPED_TRACE(c.hazard);
        Play play;
        play.level(6);
        Object& truck = play.at("Levels/Level6/Site/Depot/Truck");
        ASSERT_TRUE(autoplayUntil(play, 120.0, [&] { return truck.activeInHierarchy(); }));
        play.autopilot.setEnabled(false);
        teleport(truck, play.at(std::string("Levels/Level6/Site/") + c.hazard).position(),
                 truck.rotation());
        play.run(0.3);
        EXPECT_FLOAT_EQ(truck.get<Control>()->CarHealth, c.health);
        EXPECT_FLOAT_EQ(play.at("Levels/Level6/Site/Depot/Truck/Gauge/Health/Bar/Fill")
                            .get<Image>()
                            ->fillAmount,
                        c.health / 100.0f);
        EXPECT_EQ(shown(play, "Canvas_Panels/FailedPanel"), c.fails);
    }
}
