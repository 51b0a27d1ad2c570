/*
 * Checks how coins are picked up and fly, and how magnets switch the coin detector on for a time.
 * The fixture builds a player with a bubble and a detector as its children, told apart by their
 * tags. Tests pass one of these to onTriggerEnter and then run frames, so that flights, removals
 * and timed sequences can proceed.
 */
#include "props/Coin.h"
#include "props/CoinMove.h"
#include "props/Magnet.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// Trigger events are delivered by hand: the rules, not the physics, are
// under test here.
class CoinsTest : public ::testing::Test, public EngineFixture {
  protected:
    CoinsTest() {
        player.tag = "Player";
        bubble.tag = "Player Bubble";
        detector.tag = "Coin Detector";
    }
    // Makes a coin at rest: its mover is added disabled, and the coin stays where it is until a
    // detector entry on Coin sets it flying.
    Object& makeCoin(Vec3 at) {
        Object& c = engine.createObject("Coin");
        c.localPosition = at;
        c.add<Coin>();
        c.add<CoinMove>().setEnabled(false);
        return c;
    }
    // Members are initialised in this order, after the EngineFixture base and before the
    // constructor body. The player must therefore stay ahead of the two children that name it as
    // their parent.
    Object& player = engine.createObject("Player");
    Object& bubble = engine.createObject("Bubble", &player);
    Object& detector = engine.createObject("Detector", &player);
};

TEST_F(CoinsTest, ARestingCoinIsPickedUpByTheBubbleAndPaysNothing) {
    Object& coin = makeCoin({0, 0, 10});
    // The handle tests false once its object is gone, so it can still be asked when the reference
    // no longer may be used.
    Handle<Object> h = &coin;
    frames(2);
    EXPECT_EQ(coin.position(), Vec3(0, 0, 10)) << "a resting coin does not fly";
    coin.get<Coin>()->onTriggerEnter(bubble); // the coin ignores the bubble itself
    coin.get<CoinMove>()->onTriggerEnter(detector);
    frames(1);
    EXPECT_TRUE(h);
    coin.get<CoinMove>()->onTriggerEnter(bubble);
    frames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(store->getInt("Cash"), 0);
}

TEST_F(CoinsTest, AStartedCoinHomesAt17UnitsPerSecondAndStopsAtTheVehicle) {
    Object& coin = makeCoin({0, 0, 10});
    frames(1);
    coin.get<Coin>()->onTriggerEnter(detector);
    frames(30); // the flying start runs first in the same frame, so 30 frames move it
    // 17 units a second for half a second is 8.5, which leaves the coin at z = 1.5.
    EXPECT_NEAR(coin.position().z, 10.0f - 17.0f * 30.0f / 60.0f, 1e-3f);
    engine.setTimeScale(0.0);
    frames(30);
    EXPECT_NEAR(coin.position().z, 10.0f - 17.0f * 30.0f / 60.0f, 1e-3f)
        << "flying coins stand still at time scale 0";
    engine.setTimeScale(1.0);
    // The remaining 1.5 units take about six frames at 17/60 a frame; the rest of the second would
    // show any overshoot.
    frames(60);
    EXPECT_EQ(coin.position(), player.position()) << "it stops on the vehicle, never past it";
}

TEST_F(CoinsTest, AMagnetSwitchesTheDetectorOnForSixSecondsFromEachEntry) {
    Object& magnet = engine.createObject("Magnet");
    Object& look1 = engine.createObject("Look1", &magnet);
    // Two children, because each entry removes one of them.
    Object& look2 = engine.createObject("Look2", &magnet);
    Handle<Object> first = &look1, second = &look2;
    Magnet& m = magnet.add<Magnet>();
    frames(1);
    EXPECT_FALSE(detector.activeSelf()) << "the first magnet's start switches the detector off";

    m.onTriggerEnter(bubble); // only the vehicle itself picks a magnet up
    EXPECT_FALSE(detector.activeSelf());
    m.onTriggerEnter(player);
    EXPECT_TRUE(detector.activeSelf());
    frames(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);

    // With the one frame run since the pick-up this makes 180 frames, or 3 s.
    frames(179); // 3 s after the pick-up: enter again
    m.onTriggerEnter(player);
    frames(1);
    EXPECT_FALSE(second) << "the second entry removes the next child";
    // Now 359 frames have passed since the first entry, one short of 6 s; the two after the next
    // check go past it.
    frames(178);
    EXPECT_TRUE(detector.activeSelf());
    frames(2);
    EXPECT_FALSE(detector.activeSelf()) << "off 6 s after the first entry, not extended";
    // Switched on by hand, so that the next switch-off can only come from the second sequence.
    // That one began at frame 180 and is due at 540; these frames lead to 541.
    detector.setActive(true);
    frames(180);
    EXPECT_FALSE(detector.activeSelf()) << "the second sequence switches it off at its own end";
}

} // namespace

namespace {

TEST_F(CoinsTest, AMagnetFindsTheVehiclesDetectorAlsoWhenItIsSwitchedOff) {
    // Switched off before the magnet exists, so the lookup cannot depend on the detector being
    // active.
    detector.setActive(false);
    Object& magnet = engine.createObject("Magnet");
    engine.createObject("Look", &magnet);
    Magnet& m = magnet.add<Magnet>();
    frames(1);
    EXPECT_EQ(m.coinDetectorObj.get(), &detector);
    m.onTriggerEnter(player);
    EXPECT_TRUE(detector.activeSelf());
}

} // namespace
