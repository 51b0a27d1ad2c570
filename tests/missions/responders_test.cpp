/*
 * Covers three small components that react to being touched: an obstacle that stops blocking, a
 * hazard that fails the level after a delay, and a crop that is removed after one. Contacts are
 * delivered by calling the handlers with tagged objects, and the tag decides whether anything
 * happens. Delays are then measured by stepping frames, sixty to the second.
 */
#include "level/LevelFixture.h"
#include "missions/Check_Collider.h"
#include "missions/Crop.h"
#include "missions/Damage.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class RespondersTest : public ::testing::Test, public LevelFixture {
  protected:
    Object& tagged(const char* name, const char* tag) {
        Object& o = engine.createObject(name);
        o.tag = tag;
        return o;
    }
};

TEST_F(RespondersTest, AnObstacleGivesWayAfterTheVehiclesFirstTouchOnly) {
    Object& fence = engine.createObject("Fence");
    BoxCollider& box = fence.add<BoxCollider>();
    Check_Collider& rule = fence.add<Check_Collider>();
    rule.onCollisionEnter(tagged("Cow", "Animal"));
    EXPECT_TRUE(box.enabled());
    rule.onCollisionEnter(tagged("Tractor", "Player"));
    EXPECT_FALSE(box.enabled());
}

TEST_F(RespondersTest, DamageFailsThePointEightSecondsAfterEachTouch) {
    GameManager& gm = loadLevel(8);
    frames(1);
    Object& hazard = engine.createObject("Hazard");
    Damage& d = hazard.add<Damage>();
    d.gm = &gm;
    Object& water = tagged("River", "Damage");
    d.onCollisionEnter(tagged("Fence", "Untagged"));
    d.onCollisionEnter(water);
    frames(18); // 0.3 s later a second touch
    d.onCollisionEnter(water);
    // 18 and 29 frames make 47, one short of the 48 that are 0.8 s after the first touch. The
    // second touch does not push that time back.
    frames(29);
    EXPECT_FALSE(named("FailedPanel").activeSelf());
    frames(1);
    EXPECT_TRUE(named("FailedPanel").activeSelf()) << "0.8 s after the first touch";
    EXPECT_EQ(engine.timeScale(), 0.0);
    // The second call was due at frame 66, but scheduled time stands still from frame 48 on.
    EXPECT_EQ(engine.scheduledCount(), 1u) << "the second call waits while the game is frozen";
}

TEST_F(RespondersTest, ACropCutByTheHarvesterGoesASecondLater) {
    Object& crop = engine.createObject("Crop");
    Crop& c = crop.add<Crop>();
    // The handle turns false once the crop is destroyed, whereas the plain reference must not be
    // used after that.
    Handle<Object> h = &crop;
    c.onTriggerEnter(tagged("Wheel", "Player"));
    frames(120);
    EXPECT_TRUE(h) << "only the harvester cuts";
    c.onTriggerEnter(tagged("Cutter", "Harvester"));
    frames(30);
    c.onTriggerEnter(*engine.findByName("Cutter")); // again within the second
    // This makes 60 frames since the first cut and only 30 since the second, so the second contact
    // does not restart the wait.
    frames(30);
    EXPECT_FALSE(h) << "gone at the first removal time";
}

} // namespace
