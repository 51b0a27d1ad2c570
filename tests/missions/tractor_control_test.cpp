/*
 * Exercises the tractor controller on a driving level: cone hits, the finish and end volumes, and
 * waypoints. The fixture puts the controller on the tractor and gives it a hit counter, a coin
 * effect, two cameras and a three-point path, and the tests then call its trigger and collision
 * handlers directly. Results are read from shared state such as the stored cash, the path
 * manager's count and the panels. The path has to be complete before it is switched on, and the
 * controller's fields must be set before the first frame.
 */
#include "level/LevelFixture.h"
#include "missions/Tractor_control.h"
#include "platform/physics/RigidBody.h"
#include "state/MyPathManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <limits>

using namespace furrow;
using namespace furrow::test;

namespace {

// The rules, not the physics, are under test: events are delivered by hand.
class TractorControlTest : public ::testing::Test, public LevelFixture {
  protected:
    // Level 3 with a path of three waypoints and the controller on tractor 1.
    void SetUp() override {
        loadLevel(3);
        Object& vehicle = named("Tractor1");
        vehicle.tag = "Player";
        vehicle.add<RigidBody>();
        Object& hits = engine.createObject("Hits");
        hits.add<Text>();
        Object& coin = engine.createObject("CoinEffect");
        coin.setActive(false);
        Object& cam = engine.createObject("FinishCam");
        cam.setActive(false);
        // The path's creation step needs its groups in place: build it switched off.
        Object& holder = engine.createObject("Holder");
        holder.setActive(false);
        Object& path = engine.createObject("Path", &holder);
        Object& group = engine.createObject("Group3", &path);
        for (int i = 0; i < 3; ++i) {
            Object& way = engine.createObject("Way" + std::to_string(i), &group);
            way.tag = "Way";
            // The waypoints lie at z 10, 20 and 30, so the place of an effect shows which one it
            // belongs to.
            way.localPosition = Vec3(0, 0, 10.0f * float(i + 1));
        }
        // The list is indexed by level number minus one: level 3 uses the third entry, and the two
        // before it may stay null.
        path.add<MyPathManager>().CheckPointManage = {nullptr, nullptr, &group};
        holder.setActive(true);
        tc = &vehicle.add<Tractor_control>();
        tc->Hits = hits.get<Text>();
        tc->Coin_Particle = &coin;
        tc->Cam = &cam;
        tc->Rc_Cam = &named("RC_Cam");
        frames(1);
    }
    Object& finishVolume(const char* tag) {
        Object& v = engine.createObject(tag);
        v.tag = tag;
        return v;
    }
    Tractor_control* tc = nullptr;
};

TEST_F(TractorControlTest, ConeHitsCountToTheFifthWhichFails) {
    EXPECT_EQ(named("Hits").get<Text>()->text, "0 of 4");
    Object& cone = engine.createObject("Cone");
    cone.tag = "Cone";
    // The text goes on counting to "5 of 4" on the hit that fails the level, so it is not capped
    // at the allowance.
    for (int hit = 1; hit <= 5; ++hit) {
        std::size_t before = test::logged().size();
        tc->onCollisionEnter(cone);
        EXPECT_EQ(named("Hits").get<Text>()->text, std::to_string(hit) + " of 4");
        EXPECT_EQ(named("FailedPanel").activeSelf(), hit == 5) << hit;
        // Comparing the size first makes sure the last entry was written by this hit and is not
        // left over from an earlier one.
        bool logged =
            test::logged().size() > before && test::logged().back() == std::to_string(hit);
        EXPECT_EQ(logged, hit < 5) << "hits 1 to 4 are logged (with sound), the fifth is not";
    }
    EXPECT_EQ(engine.timeScale(), 0.0);
}

TEST_F(TractorControlTest, TheFinishPaysAtOnceAndWinsThreeSecondsLater) {
    store->setInt("Cash", 40);
    // The win unlocks the level after this number, hence the check on "LevelUnlocked4" below.
    Menu::levelnum = 3;
    Object& finish = finishVolume("Finish");
    tc->onTriggerEnter(finish);
    EXPECT_EQ(store->getInt("Cash"), 140);
    EXPECT_TRUE(named("Level3/Effect3").activeSelf());
    EXPECT_FALSE(finish.activeSelf()) << "the finish fires once";
    RigidBody& body = *named("Tractor1").get<RigidBody>();
    EXPECT_TRUE(body.isKinematic);
    frames(60);
    EXPECT_FALSE(body.isKinematic) << "released a second later";
    EXPECT_TRUE(engine.findByName("FinishCam")->activeSelf());
    EXPECT_FALSE(named("RC_Cam").activeSelf());
    // 60 and 119 frames make 179, one short of the three seconds. The finish camera is on from the
    // release check until the win and off afterwards.
    frames(119);
    EXPECT_FALSE(named("WinPanel").activeSelf());
    frames(1);
    EXPECT_TRUE(named("WinPanel").activeSelf());
    EXPECT_EQ(store->getInt("LevelUnlocked4"), 1);
    EXPECT_FALSE(engine.findByName("FinishCam")->activeSelf());

    // A second volume with the other paying tag still switches itself off, but the balance stays
    // at 140.
    Object& end = finishVolume("End");
    tc->onTriggerEnter(end);
    EXPECT_EQ(store->getInt("Cash"), 140) << "a level pays once";
    EXPECT_FALSE(end.activeSelf());
}

TEST_F(TractorControlTest, EndPaysLikeTheFinishAndStopsAtTheTopOfTheBalance) {
    // Only 40 of the payment of 100 fits, so the balance must stop at the largest int and not
    // overflow.
    store->setInt("Cash", std::numeric_limits<int>::max() - 40);
    Object& end = finishVolume("End");
    tc->onTriggerEnter(end);
    EXPECT_EQ(store->getInt("Cash"), std::numeric_limits<int>::max());
    EXPECT_FALSE(named("Level3/Effect3").activeSelf()) << "an End shows no finish effect";
    // The time left runs out within the first frame, long before the win is due, and must not fail
    // a level that is already finished.
    GameManager::instance->m_leftTime = 0.01f;
    frames(180);
    EXPECT_TRUE(named("WinPanel").activeSelf());
    EXPECT_FALSE(named("FailedPanel").activeSelf()) << "time ran out after the finish";
}

TEST_F(TractorControlTest, WaypointsAdvanceThePathAndLeaveACoinEffectAbove) {
    MyPathManager& path = *MyPathManager::_instance;
    Object& way0 = *path.CkManagerChilds[0];
    EXPECT_TRUE(way0.activeSelf());
    tc->onTriggerEnter(way0);
    EXPECT_FALSE(way0.activeSelf());
    EXPECT_EQ(path.count, 1);
    EXPECT_TRUE(path.CkManagerChilds[1]->activeSelf());
    Object* copy = nullptr;
    // The copy has the template's name. The test relies on the lookup by name giving the template,
    // so that the other root with that name is the copy.
    for (Object* r : engine.scene().roots())
        if (r->name == "CoinEffect" && r != engine.findByName("CoinEffect")) copy = r;
    ASSERT_NE(copy, nullptr);
    // The first waypoint is at (0, 0, 10) and the effect appears 3 above it.
    EXPECT_EQ(copy->position(), Vec3(0, 3, 10));

    Object& post = engine.createObject("Post");
    post.tag = "CheckPoint";
    // A "CheckPoint" advances the path by collision, where a "Way" does so by trigger. The count
    // goes from 1 to 2, the last index of three points, and the second contact leaves it there.
    tc->onCollisionEnter(post);
    tc->onCollisionEnter(post); // at the last checkpoint: nothing more
    EXPECT_EQ(path.count, 2);
}

} // namespace
