// The gameplay scene as shipped: every level loads with the chosen tractor
// at its start, the engine button gates the driving, and the autopilot wins
// level 1 the same way on every run.

#include "level/GameManager.h"
#include "menu/Menu.h"
#include "missions/Tractor_control.h"
#include "platform/Content.h"
#include "platform/Input.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleDriver.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSystem.h"
#include "play/PlayFixture.h"
#include "state/MyPathManager.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

// One Play serves all levels, and each call to level() loads the scene afresh, so objects are
// looked up again in every round. The tractor rotates with n % 3: level 1 takes Tractor2, level 2
// Tractor3 and level 3 Tractor1.
TEST(GamePlayScene, EveryLevelStartsTheChosenTractorAtItsMarker) {
    Play play;
    for (int n = 1; n <= 23; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const int vehicle = n % 3;
        GameManager& gm = play.level(n, vehicle);
        const std::string root = "Levels/Level" + std::to_string(n);
        Object& marker = play.at(root + "/Start");
        for (int v = 0; v < 3; ++v) {
            Object& tractor = play.at("Tractor" + std::to_string(v + 1));
            ASSERT_EQ(tractor.activeInHierarchy(), v == vehicle);
            if (v != vehicle) continue;
            // Both place and heading are compared: a dot product above 0.999 keeps the two forward
            // directions within about 2.6 degrees.
            EXPECT_LT(glm::length(tractor.position() - marker.position()), 0.01f);
            EXPECT_GT(glm::dot(tractor.forward(), marker.forward()), 0.999f);
        }
        // Exactly one level's objects may be active, or the sites of several would stand in the
        // scene together.
        for (int other = 1; other <= 23; ++other)
            EXPECT_EQ(play.at("Levels/Level" + std::to_string(other)).activeInHierarchy(),
                      other == n);
        // The path shows the level's first checkpoint, and its finish effect waits.
        ASSERT_TRUE(MyPathManager::_instance);
        Object* first = MyPathManager::_instance->Target.get();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->activeInHierarchy());
        EXPECT_EQ(first->parent(), &play.at(root + "/Site/Checkpoints"));
        // Driving levels end in their bay, or in a scripted drive where the
        // player changes vehicles; farming levels on a worked field.
        const bool changesVehicle = n == 6 || n == 12;
        if (!changesVehicle) {
            EXPECT_FALSE(play.at(root + "/Site/Parking/FinishEffect").activeSelf());
        }
        if (n <= 15 && !changesVehicle) {
            EXPECT_TRUE(play.at(root + "/Site/Parking/Finish").activeInHierarchy());
        }
        // Messages count from 0, so level 1 reads message[0].
        EXPECT_EQ(gm.mes->text, gm.message[std::size_t(n - 1)]);
        EXPECT_FALSE(gm.mes->text.empty());

        // Half a second lets the opening panels settle before their state is read.
        play.run(0.5);
        const bool farming = n >= 16;
        // Level 1 opens on its cut-scene, with the overlay held back.
        EXPECT_EQ(play.at("Canvas_Game/Skipper").activeInHierarchy(), !farming && n != 1);
        EXPECT_EQ(play.at("Canvas_Panels/messages").activeInHierarchy(), farming);
        EXPECT_FALSE(play.at("Canvas_Panels/FailedPanel").activeInHierarchy());
    }
}

TEST(GamePlayScene, TheTractorDrivesOnlyWhileTheEngineRuns) {
    Play play;
    GameManager& gm = play.level(2);
    Object& tractor = play.at("Tractor1");
    const Vec3 start = tractor.position();
    play.engine.input().setAxis("Throttle", 1.0f);
    play.run(2.0);
    EXPECT_LT(glm::length(tractor.position() - start), 0.2f) << "moved before the engine ran";

    Object& skipper = play.at("Canvas_Game/Skipper");
    // Goes through the button's own press, so its binding to the game manager is tested too.
    ASSERT_TRUE(skipper.get<Button>()->press());
    EXPECT_TRUE(gm.engine_Bool);
    EXPECT_FALSE(skipper.activeInHierarchy());
    play.run(2.0);
    const Vec3 driven = tractor.position();
    EXPECT_GT(glm::length(driven - start), 3.0f);

    // Winning has to take the controls away although the throttle is still held.
    gm.Win();
    play.run(0.1);
    EXPECT_FALSE(tractor.get<VehicleDriver>()->inputEnabled);
}

TEST(GamePlayScene, EngineSoundsFollowTheAcceleratorOnceTheEngineRuns) {
    Play play;
    GameManager& gm = play.level(2);
    play.run(0.1);
    PointerControl& gas = *play.at("Canvas_Game/Gas").get<PointerControl>();
    Object& working = play.at("EngineSounds/Sound_eff");
    Object& idle = play.at("EngineSounds/Sound_eff2");
    gas.pointerDown();
    play.run(0.05);
    EXPECT_FALSE(working.activeSelf()) << "the pedal worked the engine before it ran";
    // The pedal is let go before the engine starts, so the loop below begins with a fresh press.
    gas.pointerUp();
    play.run(0.05);

    gm.GameManger_Function("Skipper");
    // {pedal held, working sound on, idle sound on}
    for (bool held : {true, false, true}) {
        if (held)
            gas.pointerDown();
        else
            gas.pointerUp();
        play.run(0.05);
        EXPECT_EQ(working.activeSelf(), held);
        EXPECT_EQ(idle.activeSelf(), !held);
    }
}

// Each run has its own Play with an empty memory store, so the 100 in Cash is the level's pay
// alone and nothing carries over to the second run. The count of 0 means no cone was touched.
TEST(Autopilot, WinsLevelOneAndPaysTheSameWayOnEveryRun) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        Play play;
        play.level(1);
        play.autoplay(160.0);
        ASSERT_TRUE(play.autopilot.decided());
        EXPECT_TRUE(play.autopilot.won()) << play.autopilot.resultLine();
        EXPECT_TRUE(play.at("Canvas_Panels/WinPanel").activeInHierarchy());
        EXPECT_EQ(play.store->getInt("Cash"), 100);
        EXPECT_EQ(play.store->getInt("LevelUnlocked2"), 1);
        EXPECT_EQ(Tractor_control::_ins->count, 0);
        if (run == 0)
            first = play.autopilot.resultLine();
        else
            EXPECT_EQ(play.autopilot.resultLine(), first);
    }
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the line begins with "won in ".
    EXPECT_EQ(first.rfind("won in ", 0), 0u) << first;
}

TEST(Autopilot, WinsEveryDrivingLevelWithinItsTime) {
    // Level times as the level list gives them, in seconds.
    const int seconds[15] = {160, 210, 250, 200, 275, 330, 270, 215,
                             330, 240, 188, 295, 215, 320, 275};
    // The limit given to the autopilot is the level's own time. Cash starts at 250 so that a
    // payment of 100 shows as 350, and a level that pays nothing leaves the sum untouched.
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Play play;
        play.store->setInt("Cash", 250);
        play.level(n, n % 3);
        play.autoplay(seconds[n - 1]);
        ASSERT_TRUE(play.autopilot.won()) << play.autopilot.resultLine();
        // A level that ends in a scripted truck or bus drive pays no level score.
        EXPECT_EQ(play.store->getInt("Cash"), n == 6 || n == 12 ? 250 : 350);
        EXPECT_EQ(play.store->getInt("LevelUnlocked" + std::to_string(n + 1)), 1);
        EXPECT_FALSE(play.at("Canvas_Panels/FailedPanel").activeInHierarchy());
    }
}

// No vehicle is passed, so Tractor1 is in play, and the equipment paths name it. Starting from 40
// shows that the pay is added to what was there: 40 + 500 = 540.
TEST(Autopilot, WorksTheFarmingFieldsWithinTheirTimes) {
    struct Case {
        int level;
        double seconds;
        const char* equipment;
    };
    for (Case c : {Case{16, 325.0, "Tractor1/Plough"}, Case{17, 285.0, "Tractor1/WaterTank"},
                   Case{18, 395.0, "Tractor1/Seeder"}, Case{19, 325.0, "Tractor1/Cutter"},
                   Case{20, 345.0, "Tractor1/Collector"}, Case{21, 405.0, "Tractor1/Trailer"},
                   Case{22, 465.0, "Tractor1/Trolley"}, Case{23, 525.0, "Tractor1/TrolleyGrass"}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Play play;
        play.store->setInt("Cash", 40);
        play.level(c.level);
        play.autoplay(c.seconds);
        ASSERT_TRUE(play.autopilot.won()) << play.autopilot.resultLine();
        EXPECT_EQ(play.store->getInt("Cash"), 540) << "a finished field pays 500";
        EXPECT_EQ(play.store->getInt("LevelUnlocked" + std::to_string(c.level + 1)), 1);
        EXPECT_TRUE(play.at(c.equipment).activeSelf()) << "the equipment was hitched";
        // The slider needs to reach 99, not its very end.
        EXPECT_GE(play.at("Canvas_HUD/Progress").get<Slider>()->value(), 99.0f);
    }
}

TEST(Autopilot, WorksAFieldWhateverWayItIsTurned) {
    // Turned these ways, a patch came to lie inside the tractor's turning
    // circle and the autopilot circled it until the time ran out.
    struct Case {
        int level;
        float degrees;
    };
    for (Case c : {Case{16, 25.0f}, Case{16, -65.0f}, Case{17, 15.0f}, Case{17, -55.0f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " turned " + std::to_string(c.degrees));
        Play play;
        play.level(c.level);
        Object& field = play.at("Levels/Level" + std::to_string(c.level) + "/Site/Field");
        // Multiplying from the left turns the field about its parent's vertical axis, on top of
        // the rotation it ships with. It happens before the first frame, so the autopilot meets
        // the field already turned.
        field.localRotation = eulerDegrees(Vec3(0.0f, c.degrees, 0.0f)) * field.localRotation;
        // Tighter than the 325 and 285 seconds these levels get when worked as shipped, so long
        // circling shows up as a loss.
        play.autoplay(250.0);
        EXPECT_TRUE(play.autopilot.won()) << play.autopilot.resultLine();
    }
}

TEST(Autopilot, LeavesAPatchItCannotWorkForLater) {
    Play play;
    play.level(16);
    // The patch nearest to where the work starts, lifted out of reach: it is
    // the first one chased, and chasing it for ever would lose the level.
    const Vec3 start = MyPathManager::_instance->CkManagerChilds.back()->position();
    Object* lifted = nullptr;
    // The first patch seeds the search, and the short circuit keeps the null pointer from being
    // read. Of two patches equally near, the earlier one stays.
    for (Object* patch : play.at("Levels/Level16/Site/Field/Patches").children())
        if (!lifted ||
            glm::distance(patch->position(), start) < glm::distance(lifted->position(), start))
            lifted = patch;
    ASSERT_NE(lifted, nullptr);
    lifted->setPosition(lifted->position() + Vec3(0.0f, 6.0f, 0.0f));
    play.autoplay(250.0);
    EXPECT_TRUE(play.autopilot.won()) << play.autopilot.resultLine();
}

// Brings the cones to the tractor instead of steering it at them, so each hit comes at a known
// moment. Four hits are allowed and the fifth fails the level.
TEST(GamePlayScene, EachConeHitShowsAndTheFifthFailsTheLevelSayingWhy) {
    Play play;
    GameManager& gm = play.level(1);
    Object& tractor = play.at("Tractor1");
    Object& counter = play.at("Canvas_HUD/Parking_area");
    Text& hits = *play.at("Canvas_HUD/Parking_area/Hits").get<Text>();
    play.run(0.1);
    ASSERT_TRUE(Tractor_control::_ins);
    EXPECT_EQ(hits.text, "0 of 4");
    gm.GameManger_Function("Skipper");
    // Stays held for the whole test, so the tractor keeps rolling into each cone set before it.
    play.engine.input().setAxis("Throttle", 0.6f);
    for (int cone = 1; cone <= 5; ++cone) {
        SCOPED_TRACE("cone " + std::to_string(cone));
        Object& c = play.at("Levels/Level1/Site/Cones/Cone" + std::to_string(cone));
        // Four units ahead of wherever the tractor is now, with the identity rotation, so the cone
        // stands upright.
        c.setPosition(tractor.position() + tractor.forward() * 4.0f);
        c.setRotation(Quat(1, 0, 0, 0));
        // Ends on the frame that counts the hit, or after 4 seconds. The exact comparison below
        // also fails if one cone is counted twice.
        for (double t = 0.0; t < 4.0 && Tractor_control::_ins->count < cone; t += 1.0 / 60.0)
            play.engine.frame(1.0 / 60.0);
        ASSERT_EQ(Tractor_control::_ins->count, cone);
        EXPECT_EQ(hits.text, std::to_string(cone) + " of 4");
        EXPECT_EQ(play.at("Canvas_Panels/FailedPanel").activeInHierarchy(), cone == 5);
        EXPECT_EQ(play.at("Canvas_HUD/ConeWarning").activeInHierarchy(), cone >= 4)
            << "the warning comes at the last allowed hit";
        // The fifth hit is left out because the failed level stops time, as checked after the
        // loop, so this settling is only looked at while the level goes on.
        if (cone < 5) {
            // The counter swells and the screen's edges flash, then both settle.
            play.run(0.15);
            EXPECT_GT(counter.localScale.x, 1.1f);
            EXPECT_TRUE(play.at("Canvas_HUD/HitEdges").activeInHierarchy());
            play.run(0.5);
            EXPECT_FLOAT_EQ(counter.localScale.x, 1.0f);
            EXPECT_FALSE(play.at("Canvas_HUD/HitEdges").activeInHierarchy());
        }
    }
    EXPECT_EQ(play.at("Canvas_Panels/FailedPanel/Card/Reason").get<Text>()->text,
              "Too many cones hit");
    EXPECT_EQ(play.engine.timeScale(), 0.0);
    EXPECT_FALSE(gm.engine_Bool);
}
