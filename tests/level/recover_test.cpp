/*
 * Tests how a stuck vehicle is put back on its route. SetUp loads level 5, tags its vehicle as the
 * player and adds a path of three checkpoints with a Recover component. The tests then recover the
 * vehicle by direct call or by key, and check its place and heading before the first checkpoint,
 * after it, and with time stopped.
 */
#include "level/LevelFixture.h"
#include "level/Recover.h"
#include "state/MyPathManager.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class RecoverTest : public ::testing::Test, public LevelFixture {
  protected:
    void SetUp() override {
        loadLevel(5);
        vehicle = &named("Tractor1");
        vehicle->tag = "Player";
        Object& holder = engine.createObject("Holder");
        // Kept inactive until the path and its groups are filled in, so that the components come
        // alive with their data in place.
        holder.setActive(false);
        Object& path = engine.createObject("Path", &holder);
        std::vector<Handle<Object>> groups(23);
        Object& group = engine.createObject("Group", &path);
        for (Vec3 p : {Vec3(0, 0, 20), Vec3(10, 0, 20), Vec3(10, 0, 40)})
            engine.createObject("Point", &group).localPosition = p;
        // Groups are indexed from 0, so level 5 uses entry 4; the other 22 stay empty.
        groups[4] = &group;
        path.add<MyPathManager>().CheckPointManage = groups;
        recover = &holder.add<Recover>();
        holder.setActive(true);
        frames(1);
    }
    Object* vehicle = nullptr;
    Recover* recover = nullptr;
};

TEST_F(RecoverTest, BeforeTheFirstCheckpointTheVehicleGoesBackToTheStart) {
    vehicle->setPosition(Vec3(77, 3, 5));
    vehicle->setRotation(eulerDegrees({0, 0, 170})); // on its roof
    recover->RecoverVehicle();
    // The start marker of level 5 is at (400, 0, 5), and recovery sets the vehicle down 0.5 above
    // it.
    EXPECT_EQ(vehicle->position(), Vec3(400, 0.5f, 5));
    EXPECT_NEAR(glm::dot(vehicle->up(), Vec3(0, 1, 0)), 1.0f, 1e-5f) << "upright again";
}

TEST_F(RecoverTest, LaterItGoesToTheLastCheckpointPassedFacingTheNextOne) {
    // One checkpoint passed makes count 1: the vehicle belongs at point 0, (0, 0, 20), and faces
    // point 1, (10, 0, 20), which is the +x direction.
    MyPathManager::_instance->GoToNextCheckPoint();
    vehicle->setRotation(eulerDegrees({80, 0, 0}));
    // Goes through the key instead of calling RecoverVehicle, so the input path is covered as
    // well.
    engine.input().setKey("r", true);
    frames(1);
    engine.input().setKey("r", false);
    EXPECT_EQ(vehicle->position(), Vec3(0, 0.5f, 20));
    EXPECT_NEAR(glm::dot(vehicle->forward(), Vec3(1, 0, 0)), 1.0f, 1e-5f);
    EXPECT_EQ(MyPathManager::_instance->count, 1) << "the path is left as it was";
}

TEST_F(RecoverTest, NothingMovesWhileTheGameStandsStill) {
    vehicle->setPosition(Vec3(7, 0, 7));
    engine.setTimeScale(0.0);
    recover->RecoverVehicle();
    EXPECT_EQ(vehicle->position(), Vec3(7, 0, 7));
}

} // namespace
