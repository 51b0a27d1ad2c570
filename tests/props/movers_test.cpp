/*
 * Checks the small components that turn or move an object by a fixed step each frame, and the
 * switcher that shows one camera of a list. The movement tests run a known number of frames and
 * compare the pose with steps times frames. The camera test needs no frames for its result, since
 * the switch takes effect within the call.
 */
#include "props/BusMoveForward.h"
#include "props/BusMoveForwardPlayer.h"
#include "props/CameraChangerScript.h"
#include "props/Rotate.h"
#include "props/WheelMove.h"
#include "support/LogCapture.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class MoversTest : public ::testing::Test, public EngineFixture {};

float yawDegrees(const Object& o) {
    return toEulerDegrees(o.localRotation).y;
}

TEST_F(MoversTest, SpinnersAndMoversStepPerFrameEvenWhilePaused) {
    Object& spinner = engine.createObject("Spinner");
    spinner.add<Rotate>();
    Object& bus = engine.createObject("Bus");
    bus.localRotation = eulerDegrees({0, 90, 0}); // facing +x
    bus.add<BusMoveForward>().speed = 0.5f;
    Object& parked = engine.createObject("Parked");
    // Keeps the default speed, with which it must not move.
    parked.add<BusMoveForward>();
    Object& car = engine.createObject("Car");
    Object& wheel = engine.createObject("Wheel", &car);
    WheelMove& wm = car.add<WheelMove>();
    wm.wheel = {&wheel};
    // It sits on the same object as the filled one, so any effect of its own would show in the
    // wheel's angle below.
    car.add<WheelMove>(); // an empty wheel list does nothing

    engine.setTimeScale(0.0);
    frames(1); // start steps
    frames(10);
    // Both calls together run 11 frames, and the start frame already takes a step: 11 times 4
    // degrees here, 11 times 0.5 units for the bus and 11 times 2 degrees for the wheel. Time
    // scale 0 changes none of this.
    EXPECT_NEAR(yawDegrees(spinner), 44.0f, 1e-3f) << "4 degrees a frame for 11 frames";
    EXPECT_NEAR(bus.position().x, 5.5f, 1e-4f);
    EXPECT_NEAR(bus.position().z, 0.0f, 1e-4f);
    EXPECT_EQ(parked.position(), Vec3(0.0f));
    EXPECT_NEAR(toEulerDegrees(wheel.localRotation).x, 22.0f, 1e-3f);

    bus.get<BusMoveForward>()->setEnabled(false);
    frames(5);
    EXPECT_NEAR(bus.position().x, 5.5f, 1e-4f) << "a disabled mover stands still";
}

TEST_F(MoversTest, MoverUnderAPlacedParentStepsAlongItsWorldForward) {
    // The step is taken in the parent's frame: the parent's turn, scale and
    // offset must not bend or stretch it.
    Object& road = engine.createObject("Road");
    road.localPosition = {10, 1, -3};
    road.localRotation = eulerDegrees({0, 90, 0});
    road.localScale = Vec3(2.0f);
    Object& car = engine.createObject("Car", &road);
    car.localRotation = eulerDegrees({0, 90, 0}); // facing -z in the world
    car.add<BusMoveForward>().speed = 0.5f;
    frames(1);
    // Taken after the first frame, so only the four steps that follow are measured.
    const Vec3 start = car.position();
    frames(4);
    EXPECT_NEAR(car.position().x, start.x, 1e-4f);
    EXPECT_NEAR(car.position().y, start.y, 1e-4f);
    // Four steps of 0.5 make 2 world units. A step added to the local position without undoing the
    // parent's scale of 2 would give 4.
    EXPECT_NEAR(car.position().z, start.z - 2.0f, 1e-4f);
}

TEST_F(MoversTest, CameraSwitcherCyclesWithExactlyOneShown) {
    struct Case {
        int cameras;
        int start;
        std::vector<int> shown; // after each call
    };
    // The third case wraps from the last camera to the first, and a single camera stays shown. The
    // last case starts at 7, outside its two cameras, and must come back into range: camera 1
    // first, then 0.
    for (const Case& c : {Case{4, 0, {1, 2, 3, 0, 1}}, Case{1, 0, {0, 0}}, Case{3, 2, {0, 1}},
                          Case{2, 7, {1, 0}}}) {
        Object& rig = engine.createObject("Rig");
        CameraChangerScript& s = rig.add<CameraChangerScript>();
        for (int i = 0; i < c.cameras; ++i) {
            Object& cam = engine.createObject("Cam" + std::to_string(i), &rig);
            // With a start index outside the list no camera is active at first, so the switcher
            // has to bring one up itself.
            cam.setActive(i == c.start);
            s.CameraArray.push_back(&cam);
        }
        s.IncreamentCamera = c.start;
        for (int want : c.shown) {
            s.CameraChnagerFunction();
            EXPECT_EQ(s.IncreamentCamera, want);
            // Looks at every camera after each call, so one left on by mistake fails as well as
            // one not shown.
            for (int i = 0; i < c.cameras; ++i)
                EXPECT_EQ(s.CameraArray[std::size_t(i)]->activeSelf(), i == want)
                    << c.cameras << " cameras, camera " << i;
        }
        engine.destroy(rig);
        frames(1);
    }
    Object& empty = engine.createObject("Empty");
    empty.add<CameraChangerScript>().CameraChnagerFunction(); // no cameras: nothing to switch
    EXPECT_EQ(empty.get<CameraChangerScript>()->IncreamentCamera, 0);
}

TEST_F(MoversTest, MoveOnlyLogs) {
    Object& bus = engine.createObject("Bus");
    BusMoveForward& m = bus.add<BusMoveForward>();
    // The check reads the newest log line, so nothing that logs may come between the two.
    m.Move();
    EXPECT_EQ(test::logged().back(), "BusMove");
}

} // namespace
