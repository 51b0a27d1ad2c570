// The props of the driving levels as shipped: coins the autopilot collects,
// the gate that lifts for a waiting tractor, the river that fails the level
// and the bales and fences that give way.

#include "level/GameManager.h"
#include "menu/Menu.h"
#include "platform/Content.h"
#include "platform/anim/Animator.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Model.h"
#include "platform/ui/UiSystem.h"
#include "play/PlayFixture.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// A driving level started with 250 coins in the store.
struct Level : Play {
    explicit Level(int number) {
        store->setInt("Cash", 250);
        level(number);
    }
    bool failed() { return at("Canvas_Panels/FailedPanel").activeInHierarchy(); }
};

// How far the boom's tip has swung up: 0 lying across the road, 1 upright.
float boomLift(Object& boom) {
    return boom.right().y;
}

} // namespace

TEST(LevelProps, TheAutopilotPicksUpCoinsOnLevelThreeForNoCash) {
    Level play(3);
    Object& coins = play.at("Levels/Level3/Site/Coins");
    const std::size_t before = coins.childCount();
    ASSERT_GT(before, 0u);
    play.autoplay(250.0);
    ASSERT_TRUE(play.autopilot.won()) << play.autopilot.resultLine();
    EXPECT_LT(coins.childCount(), before);
    // The level's own reward only: coins pay nothing.
    EXPECT_EQ(play.store->getInt("Cash"), 350);
}

TEST(LevelProps, TheLevelFiveGateStaysShutUntilTheTractorWaitsInFrontOfIt) {
    Level play(5);
    Object& gate = play.at("Levels/Level5/Site/Props/Gate");
    Object& boom = play.at("Levels/Level5/Site/Props/Gate/Boom");
    ASSERT_NE(gate.get<Animator>(), nullptr);
    // Standing at the start with the engine off leaves the boom across the road.
    play.run(2.0);
    EXPECT_FALSE(gate.get<Animator>()->enabled());
    EXPECT_LT(boomLift(boom), 0.05f);
    play.autoplay(275.0);
    ASSERT_TRUE(play.autopilot.won()) << play.autopilot.resultLine();
    EXPECT_TRUE(gate.get<Animator>()->enabled());
    EXPECT_GT(boomLift(boom), 0.95f);
}

TEST(LevelProps, TouchingTheLevelEightRiverFailsTheLevelShortlyAfter) {
    Level play(8);
    Object& tractor = play.at("Tractor1");
    Object& water = play.at("Levels/Level8/Site/Props/WaterEast");
    play.run(0.5);
    ASSERT_FALSE(play.failed());
    // Bring the water's edge against the tractor's front.
    water.setPosition(tractor.position() + tractor.forward() * 4.5f);
    play.run(0.5);
    EXPECT_FALSE(play.failed());
    play.run(1.0);
    EXPECT_TRUE(play.failed());
}

TEST(LevelProps, LevelTenObstaclesGiveWayAfterTheFirstTouch) {
    Level play(10);
    Object& tractor = play.at("Tractor1");
    play.run(0.5);
    for (const char* name : {"Bale1", "Fence1"}) {
        SCOPED_TRACE(name);
        Object& obstacle = play.at(std::string("Levels/Level10/Site/Props/") + name);
        ASSERT_NE(obstacle.get<BoxCollider>(), nullptr);
        EXPECT_TRUE(obstacle.get<BoxCollider>()->enabled());
        obstacle.setPosition(tractor.position() + tractor.forward() * 2.6f);
        play.run(0.3);
        EXPECT_FALSE(obstacle.get<BoxCollider>()->enabled());
        obstacle.setPosition(tractor.position() + tractor.forward() * 40.0f);
    }
    // An obstacle nobody touched still stands.
    EXPECT_TRUE(play.at("Levels/Level10/Site/Props/Bale6").get<BoxCollider>()->enabled());
    EXPECT_FALSE(play.failed());
}

TEST(LevelProps, FencesHedgesAndWallsOfEveryLevelAreSolid) {
    Play play;
    int checked = 0;
    for (int level = 1; level <= 23; ++level) {
        // Only the level in play is built.
        play.level(level);
        forEachInTree(play.at("Levels/Level" + std::to_string(level)), [&](Object& o) {
            const bool looksSolid = o.name.find("Fence") != std::string::npos ||
                                    o.name.find("Hedge") != std::string::npos ||
                                    o.name.find("Wall") != std::string::npos;
            if (!looksSolid || !o.get<Model>()) return;
            ++checked;
            const Collider* c = o.get<Collider>();
            EXPECT_TRUE(c && !c->isTrigger) << o.path();
        });
    }
    EXPECT_GT(checked, 20) << "the fences of the first levels and the field hedges and walls";
}
