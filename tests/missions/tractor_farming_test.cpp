/*
 * Tests what the tractor controller does on farming levels: mounting equipment at an attach point,
 * filling the water tank, and telling the field script when water or seed may count. The level
 * number selects the behaviour, so each test calls the start helper with the level it needs
 * instead of relying on a common setup. That helper builds the path, the field script and the
 * equipment under a switched-off parent, wires the controller, and only then switches the parent
 * on and runs a frame. The tests deliver volumes by hand and check the stages of each timed
 * sequence by frame count.
 */
#include "level/LevelFixture.h"
#include "missions/FarmingScript.h"
#include "missions/Tractor_control.h"
#include "platform/anim/Animator.h"
#include "platform/physics/RigidBody.h"
#include "state/MyPathManager.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// The farming rules of the tractor controller, with volumes entered by hand.
class TractorFarmingTest : public ::testing::Test, public LevelFixture {
  protected:
    void start(int level) {
        loadLevel(level);
        Object& vehicle = named("Tractor1");
        vehicle.add<RigidBody>();
        Object& holder = engine.createObject("Holder");
        holder.setActive(false);
        Object& path = engine.createObject("Path", &holder);
        // One slot for each level up to 23, of which only the slot at level minus one is filled.
        // Level 16, for example, uses index 15.
        std::vector<Handle<Object>> groups(23);
        Object& group = engine.createObject("Group", &path);
        // Four points leave the path room to advance more than once, which the repeated attach
        // test needs.
        for (int i = 0; i < 4; ++i)
            engine.createObject("Point" + std::to_string(i), &group);
        groups[std::size_t(level - 1)] = &group;
        path.add<MyPathManager>().CheckPointManage = groups;
        Object& field = engine.createObject("Field", &holder);
        field.add<FarmingScript>();
        tc = &vehicle.add<Tractor_control>();
        tc->Player = &vehicle;
        for (const char* name : {"Hall", "Tank", "Seeder", "Cutter", "Collector", "Trailer",
                                 "Trolley", "Grass", "Spray", "Fill", "Cap", "FixedCam"}) {
            // Each piece is switched off itself, so it stays off when the parent goes on, and
            // finding it on later means the controller mounted it.
            Object& o = engine.createObject(name, &holder);
            o.setActive(false);
        }
        auto obj = [&](const char* n) { return Handle<Object>(holder.find(n)); };
        tc->Hall_Obj = obj("Hall");
        tc->Water_Tank = obj("Tank");
        tc->Seed_Machine = obj("Seeder");
        tc->Cutting_Machine = obj("Cutter");
        tc->Collect_Object = obj("Collector");
        tc->Trailer = obj("Trailer");
        tc->Trolly = obj("Trolley");
        tc->Trolly_grass = obj("Grass");
        tc->WaterParticle_Field = obj("Spray");
        tc->WaterParticle_Fill = obj("Fill");
        tc->Water_Tank_Cap = obj("Cap");
        tc->Cam = obj("FixedCam");
        tc->Rc_Cam = &named("RC_Cam");
        // The lid needs only its two named parameters here. They have no poses, since the tests
        // read the values and not the movement.
        Animator& lid = holder.find("Cap")->add<Animator>();
        for (const char* name : {"Open", "Close"}) {
            lid.bools.push_back(BoolParameter{});
            lid.bools.back().name = name;
        }
        holder.setActive(true);
        // The cap was switched off along with the equipment, so it needs its own switch besides
        // the parent's.
        holder.find("Cap")->setActive(true);
        frames(1);
        named("RC_Cam").setActive(true);
    }
    Object& volume(const char* tag, Vec3 at = Vec3(7, 0, 9)) {
        Object& v = engine.createObject(std::string(tag) + "Volume");
        v.tag = tag;
        v.localPosition = at;
        return v;
    }
    bool held() { return named("Tractor1").get<RigidBody>()->isKinematic; }
    bool shown(const char* name) { return engine.findByName(name)->activeSelf(); }
    Tractor_control* tc = nullptr;
};

TEST_F(TractorFarmingTest, AttachMountsEachLevelsEquipment) {
    struct Case {
        int level;
        std::vector<const char*> mounted;
        bool snap;
        bool hidePoint;
    };
    // Level 16 neither moves the tractor nor hides the point, 17 to 20 do both, and 21 to 23 only
    // hide the point. Level 5 has nothing to mount, yet it still advances the path and goes
    // through the same hold and cover.
    for (const Case& c : {Case{16, {"Hall"}, false, false}, Case{17, {"Tank"}, true, true},
                          Case{18, {"Seeder"}, true, true}, Case{19, {"Cutter"}, true, true},
                          Case{20, {"Collector"}, true, true}, Case{21, {"Trailer"}, false, true},
                          Case{22, {"Trolley"}, false, true},
                          Case{23, {"Trolley", "Grass"}, false, true}, Case{5, {}, false, false}}) {
        start(c.level);
        Object& point = volume("Attach");
        const Vec3 before = named("Tractor1").position();
        tc->onTriggerEnter(point);
        for (const char* n : c.mounted)
            EXPECT_TRUE(shown(n)) << c.level << " " << n;
        EXPECT_EQ(named("Tractor1").position() == point.position(), c.snap) << c.level;
        // Being away from the point is not enough: without a snap the tractor must not have moved
        // at all.
        if (!c.snap) {
            EXPECT_EQ(named("Tractor1").position(), before);
        }
        EXPECT_EQ(point.activeSelf(), !c.hidePoint) << c.level;
        EXPECT_EQ(MyPathManager::_instance->count, 1) << "every level advances the path";
        EXPECT_TRUE(held());
        EXPECT_TRUE(named("BlackScene").activeSelf());
        // The two delays run from the same moment: 12 frames to the release, and 48 more make the
        // 60 after which the cover goes.
        frames(12);
        EXPECT_FALSE(held()) << "released 0.2 s later";
        EXPECT_TRUE(named("BlackScene").activeSelf());
        frames(48);
        EXPECT_FALSE(named("BlackScene").activeSelf()) << "the cover goes after 1 s";
    }
}

TEST_F(TractorFarmingTest, TheFirstFarmingLevelsPointStaysAndAdvancesThePathEachTime) {
    start(16);
    Object& point = volume("Attach");
    // The point is not hidden on this level, so the tractor can enter it again, and each entry
    // counts.
    tc->onTriggerEnter(point);
    tc->onTriggerEnter(point);
    EXPECT_EQ(MyPathManager::_instance->count, 2);
}

TEST_F(TractorFarmingTest, FillingWaterTakesFiveAndAHalfSeconds) {
    start(17);
    Object& station = volume("Water_Fill", Vec3(3, 0, 40));
    tc->onTriggerEnter(station);
    EXPECT_FALSE(station.activeSelf());
    EXPECT_EQ(named("Tractor1").position(), Vec3(3, 0, 40));
    EXPECT_TRUE(held());
    EXPECT_TRUE(shown("FixedCam"));
    EXPECT_FALSE(named("RC_Cam").activeSelf());
    // The steps add up from the moment of entry: the lid opens by frame 18 (0.3 s), the water runs
    // by 30 (0.5 s), the cover is gone by 90 (1.5 s), and the release comes at 330 (5.5 s).
    frames(18);
    EXPECT_TRUE(engine.findByName("Cap")->get<Animator>()->getBool("Open"));
    frames(12);
    EXPECT_TRUE(shown("Fill"));
    frames(60);
    EXPECT_FALSE(named("BlackScene").activeSelf()) << "the cover hides the first 1.5 s";
    // Brings the total to 329 frames, the last one on which the tractor is still held.
    frames(239);
    EXPECT_TRUE(held());
    frames(1);
    EXPECT_FALSE(held());
    EXPECT_FALSE(shown("Fill"));
    EXPECT_TRUE(named("RC_Cam").activeSelf());
    EXPECT_FALSE(shown("FixedCam"));
    EXPECT_TRUE(engine.findByName("Cap")->get<Animator>()->getBool("Close"));
}

TEST_F(TractorFarmingTest, TheFieldFlagsFollowTheVehicleInAndOut) {
    for (int level : {17, 18}) {
        start(level);
        Object& area = volume("FramingArea");
        // Fetched again for each level, because every start builds a new field script and a
        // reference to the previous one would be stale.
        FarmingScript& field = *FarmingScript::_ins;
        // Bound by reference, so the checks below read the script's current value and not a copy
        // taken before the calls.
        bool& flag = level == 17 ? field.Water_Field : field.Seed_Field;
        tc->onTriggerStay(area);
        EXPECT_TRUE(flag) << level;
        tc->onTriggerExit(area);
        EXPECT_FALSE(flag) << level;
        // The flag is set by staying inside and not by entering, so it recovers without a new
        // entry after being cleared.
        tc->onTriggerStay(area);
        EXPECT_TRUE(flag) << "set again at the next step inside";
    }
    start(21);
    // The trailer level uses neither water nor seed, so the same area must leave both flags alone.
    tc->onTriggerStay(volume("FramingArea"));
    EXPECT_FALSE(FarmingScript::_ins->Water_Field || FarmingScript::_ins->Seed_Field);
}

} // namespace
