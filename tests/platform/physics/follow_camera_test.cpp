/*
 * Plays frames with a FollowCamera and compares where it stands with where it should. rig() builds
 * target and camera and loads the scene; ideal() works out the wanted place from the target's
 * current pose, so the distance from at() to ideal() is how far the camera lags. A small distance
 * after one frame means a jump, a large one means easing.
 */
#include "platform/Registry.h"
#include "platform/physics/Fixture.h"
#include "platform/physics/FollowCamera.h"

using namespace furrow;
using namespace furrow::test;

namespace {

class FollowCameraTest : public PhysicsTest {
  protected:
    FollowCamera* cam = nullptr;
    Object* target = nullptr;

    // The camera starts far off at (30, 30, 30), so that standing in the right place proves it
    // moved. The pointers are taken from the loaded scene, so load() comes first.
    void rig(Vec3 targetAt = Vec3(0.0f), float yawDegrees = 0.0f) {
        Object& t = make("Target", targetAt);
        t.localRotation = eulerDegrees(Vec3(0, yawDegrees, 0));
        Object& c = make("Camera", Vec3(30, 30, 30));
        c.add<FollowCamera>();
        load();
        target = &find("Target");
        cam = find("Camera").get<FollowCamera>();
        cam->target = target;
    }
    Vec3 at() const { return cam->object().position(); }
    // Uses the target's heading alone, without pitch, roll or the camera's orbit. Forward is +z at
    // rest, hence atan2(x, z): a target facing +x gives 90 degrees, which turns the offset (0, h,
    // -d) into (-d, h, 0).
    Vec3 ideal() const {
        const Quat yaw =
            glm::angleAxis(std::atan2(target->forward().x, target->forward().z), Vec3(0, 1, 0));
        return target->position() +
               yaw * Vec3(0, cam->height * cam->zoom, -cam->distance * cam->zoom);
    }
};

TEST_F(FollowCameraTest, SettlesBehindAndAboveItsTargetLookingAtIt) {
    rig(Vec3(5, 0, 5), 90.0f);
    frames(1);
    EXPECT_LT(glm::distance(at(), ideal()), 0.01f) << "a new target is taken up at once";
    frames(120);
    EXPECT_LT(glm::distance(at(), Vec3(5 - cam->distance, cam->height, 5)), 0.01f);
    const Vec3 toLook = glm::normalize(target->position() + Vec3(0, cam->lookHeight, 0) - at());
    EXPECT_GT(glm::dot(cam->object().forward(), toLook), 0.9999f);
}

TEST_F(FollowCameraTest, EasesAfterItsTargetInPositionAndHeading) {
    rig();
    frames(10);
    target->localPosition = Vec3(0, 0, 10);
    target->localRotation = eulerDegrees(Vec3(0, 90, 0));
    frames(1);
    // ideal() moves with the target at once, so this is the lag left after one frame; later lags
    // are measured against it.
    const float firstStep = glm::distance(at(), ideal());
    EXPECT_GT(firstStep, 1.0f) << "no jump after the target";
    frames(30);
    const float later = glm::distance(at(), ideal());
    EXPECT_LT(later, firstStep * 0.5f);
    frames(300);
    EXPECT_LT(glm::distance(at(), ideal()), 0.01f);
}

TEST_F(FollowCameraTest, KeepsAboveTheGroundAndOnTheNearSideOfWalls) {
    ground();
    Object& wall = make("Wall", Vec3(0, 2, -5));
    wall.add<BoxCollider>().size = Vec3(20, 8, 1);
    rig();
    // A low, downward-pitched view would sink into the ground, so once the wall is gone the
    // clearance decides the height.
    cam->orbitPitch = -20.0f;
    cam->height = 0.5f;
    frames(120);
    EXPECT_GT(at().z, -4.5f + cam->wallMargin - 0.01f) << "in front of the wall's face at z = -4.5";
    EXPECT_LT(at().z, 0.0f) << "still behind the target";

    // With the wall gone the view drops to the ground and stops there.
    find("Wall").setActive(false);
    frames(240);
    EXPECT_NEAR(at().y, cam->groundClearance, 0.01f);
}

TEST_F(FollowCameraTest, ZoomAndOrbitMoveTheViewWithinLimits) {
    rig();
    ASSERT_TRUE(callOperation(*cam, "ZoomOut"));
    EXPECT_FLOAT_EQ(cam->zoom, 1.25f);
    cam->zoomBy(100.0f);
    EXPECT_FLOAT_EQ(cam->zoom, cam->maxZoom);
    cam->orbitBy(180.0f, 500.0f);
    EXPECT_FLOAT_EQ(cam->orbitPitch, 60.0f);
    frames(300);
    EXPECT_GT(at().z, 0.0f) << "turned round to face the target from the front";
    // Raised 60 degrees over the usual view, it looks down from nearly overhead.
    const float pitch = glm::radians(60.0f);
    // The usual offset, pitched up by 60 degrees: with distance 8 and height 3, say, it is 4 - 2.6
    // = 1.4 away and 1.5 + 6.9 = 8.4 up, before zoom.
    EXPECT_NEAR(at().z,
                (cam->distance * std::cos(pitch) - cam->height * std::sin(pitch)) * cam->zoom,
                0.05f);
    EXPECT_NEAR(at().y,
                (cam->height * std::cos(pitch) + cam->distance * std::sin(pitch)) * cam->zoom,
                0.05f);
    ASSERT_TRUE(callOperation(*cam, "ResetView"));
    // ideal() knows no orbit, so arriving there shows that the orbit was undone.
    frames(300);
    EXPECT_LT(glm::distance(at(), ideal()), 0.01f);
}

TEST_F(FollowCameraTest, ANewTargetIsPickedUpAtOnce) {
    rig();
    Object& other = engine.createObject("Other");
    other.localPosition = Vec3(100, 0, 0);
    frames(5);
    cam->target = &other;
    frames(1);
    EXPECT_LT(glm::distance(at(), Vec3(100, cam->height, -cam->distance)), 0.01f);
}

TEST_F(FollowCameraTest, JumpsWithATeleportedTargetButEasesAfterOneThatDrives) {
    rig();
    target->add<RigidBody>().useGravity = false;
    frames(10);
    teleport(*target, Vec3(0, 0, -30), eulerDegrees(Vec3(0, 180, 0)));
    frames(1);
    EXPECT_LT(glm::distance(at(), ideal()), 0.01f) << "no sweep through what lies between";
    // A plain write of the position, unlike teleport(), counts as driving, so these 10 m are
    // eased.
    target->localPosition = Vec3(0, 0, -40);
    frames(1);
    EXPECT_GT(glm::distance(at(), ideal()), 1.0f) << "moving on is eased as before";
}

} // namespace
