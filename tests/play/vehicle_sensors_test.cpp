// The vehicle's coin sensors in the real scene: its bubble picks coins up and
// its magnet detector starts them flying, but game rules hear the vehicle
// itself, once, whatever volume it drives into.

#include "platform/physics/Collider.h"
#include "play/PlayFixture.h"
#include "props/CoinMove.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

long attachLines() {
    const auto& lines = test::logged();
    return std::count(lines.begin(), lines.end(), std::string("Attach"));
}

} // namespace

TEST(VehicleSensors, DrivingOntoThePickUpPadIsOneEntry) {
    Play play;
    play.level(16);
    const long attachedBefore = attachLines();
    play.autoplay(200.0);
    ASSERT_TRUE(play.autopilot.won()) << play.autopilot.resultLine();
    EXPECT_EQ(attachLines() - attachedBefore, 1) << "the pad stays, but it is driven onto once";
}

TEST(VehicleSensors, TheMagnetsDetectorReachesCoinsAndNothingElse) {
    Play play;
    play.level(3);
    play.run(0.2);
    Object& tractor = play.at("Tractor1");
    Object& coin = *play.at("Levels/Level3/Site/Coins").child(0);
    ASSERT_FALSE(coin.get<CoinMove>()->enabled());
    // Both in the detector's reach, both well clear of the tractor's body.
    coin.setPosition(tractor.position() + tractor.right() * 8.0f + Vec3(0, 1, 0));
    Object& finish = play.engine.createObject("Finish volume");
    finish.tag = "Finish";
    finish.setPosition(tractor.position() - tractor.right() * 8.0f + Vec3(0, 1, 0));
    BoxCollider& box = finish.add<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(2.0f);
    play.at("Tractor1/Coin Detector").setActive(true);
    play.run(0.2);
    EXPECT_TRUE(coin.get<CoinMove>()->enabled()) << "the coin flies to the tractor";
    EXPECT_TRUE(finish.activeSelf()) << "the detector finished the level from 8 m away";
    EXPECT_EQ(play.store->getInt("Cash"), 0);
}
