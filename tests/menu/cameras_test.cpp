/*
 * Runs two camera behaviours in a small engine and checks their angles and positions after a
 * chosen number of frames. Both fixtures build their camera in the constructor and run one frame,
 * so a test body begins with components that have already started. Input is queued or set first
 * and takes effect in the next `frames` call, so the order of these calls decides what is
 * measured. The orbit camera keeps its drag state in static members, while the free camera works
 * from a held button and the pointer's offset from the press.
 */
#include "menu/MoveCamera.h"
#include "menu/Rotation.h"
#include "platform/render/Camera.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class OrbitTest : public ::testing::Test, public EngineFixture {
  protected:
    OrbitTest() {
        Object& target = engine.createObject("Target");
        target.localPosition = Vec3(1, 2, 3);
        target_ = &target;
        Object& cam = engine.createObject("Camera");
        // The start takes the orbit's angles from this rotation, crosswise: the Euler y of 45
        // becomes the yaw in `orbit->x`, and the Euler x of 30 becomes the pitch in `orbit->y`.
        cam.localRotation = eulerDegrees(Vec3(30, 45, 0));
        orbit = &cam.add<Rotation>();
        orbit->target = &target;
        orbit->distance = 10.0f;
        // The flag is static and outlives a fixture, so it is raised on purpose: a check for false
        // would otherwise pass without the start doing anything.
        Rotation::isDrag = true; // the start clears it
        frames(1);
    }
    Input& input() { return engine.input(); }
    void pointer(PointerEvent::Kind kind, Vec2 at) {
        PointerEvent e;
        e.kind = kind;
        e.position = at;
        input().pushPointer(e);
    }
    // Press, then drag in the next frame: the orbit is steered from then on.
    void beginDrag(Vec2 at) {
        pointer(PointerEvent::Kind::Press, at);
        frames(1);
        pointer(PointerEvent::Kind::Drag, at);
        frames(1);
    }
    Object& camera() { return orbit->object(); }

    Rotation* orbit = nullptr;
    Object* target_ = nullptr;
};

TEST_F(OrbitTest, StartPlacesTheCameraOnItsOrbitLookingAtTheTarget) {
    EXPECT_FALSE(Rotation::isDrag);
    EXPECT_NEAR(orbit->x, 45.0f, 1e-3f);
    EXPECT_NEAR(orbit->y, 30.0f, 1e-3f);
    const Vec3 toTarget = target_->position() - camera().position();
    EXPECT_NEAR(glm::length(toTarget), 10.0f, 1e-4f);
    // A dot product above 0.9999 leaves about 0.8 degrees between the view direction and the line
    // to the target.
    EXPECT_GT(glm::dot(glm::normalize(toTarget), camera().forward()), 0.9999f);
    EXPECT_EQ(Rotation::instance.get(), orbit);

    Object& second = engine.createObject("Second");
    second.add<Rotation>().target = target_;
    frames(1);
    EXPECT_EQ(Rotation::instance.get(), orbit) << "the first orbit camera keeps the handle";
}

TEST_F(OrbitTest, ClampAngleWrapsOnceAndClamps) {
    struct Case {
        float in, out;
    };
    // One turn at most is added or taken off before the limits apply: 370 becomes 10, but 720
    // becomes 360 and is then cut to 80, not brought down to 0.
    for (Case c : {Case{370, 10}, Case{-370, -10}, Case{100, 80}, Case{-30, -20}, Case{720, 80},
                   Case{45, 45}, Case{-20, -20}, Case{80, 80}})
        EXPECT_FLOAT_EQ(Rotation::ClampAngle(c.in, -20, 80), c.out) << c.in;
}

TEST_F(OrbitTest, DraggingTurnsTheOrbitWithinThePitchLimits) {
    beginDrag(Vec2(600, 300));
    input().moveMouse(input().mousePosition() + Vec2(100, 0)); // right: larger yaw
    frames(1);
    // Yaw grows by pixels times axis units per pixel times the speed 250 times 0.02; the frame
    // time has no part in it. Pitch follows the same formula with the speed 120.
    EXPECT_NEAR(orbit->x, 45.0f + 100 * Input::mouseAxisPerPixel * 250 * 0.02f, 1e-3f);
    EXPECT_NEAR(orbit->y, 30.0f, 1e-3f);

    input().moveMouse(input().mousePosition() + Vec2(0, -10)); // up: lower pitch
    frames(1);
    EXPECT_NEAR(orbit->y, 30.0f - 10 * Input::mouseAxisPerPixel * 120 * 0.02f, 1e-3f);
    // Both moves are large enough to overshoot, so the exact comparisons see the limits -20 and 80
    // themselves.
    input().moveMouse(input().mousePosition() + Vec2(0, -2000));
    frames(1);
    EXPECT_FLOAT_EQ(orbit->y, -20.0f);
    input().moveMouse(input().mousePosition() + Vec2(0, 4000));
    frames(1);
    EXPECT_FLOAT_EQ(orbit->y, 80.0f);
    EXPECT_NEAR(glm::length(camera().position() - target_->position()), 10.0f, 1e-4f);
}

TEST_F(OrbitTest, AReleaseNearThePressEndsTheDragAtOnce) {
    // One axis within the small distance is enough: (4, 50) and (50, 4) end the drag although the
    // other axis moved far, and the sign does not matter.
    for (Vec2 moved : {Vec2(4, 50), Vec2(50, 4), Vec2(-4, -4), Vec2(0, 0)}) {
        beginDrag(Vec2(600, 300));
        ASSERT_TRUE(Rotation::isDrag);
        pointer(PointerEvent::Kind::Release, Vec2(600, 300) + moved);
        frames(1);
        EXPECT_FALSE(Rotation::isDrag) << moved.x << ", " << moved.y;
        EXPECT_FALSE(Rotation::isMousePressed);
    }
}

TEST_F(OrbitTest, ALongReleaseKeepsSteeringUntilTheCounterRuns) {
    struct Case {
        double frame;     // frame time
        int framesToStop; // frames after the release frame until the drag ends
    };
    // The first count comes 0.02 s after the release; it ends the drag once
    // more than 0.01 s of frame time has been counted.
    for (Case c : {Case{kFrame, 2}, Case{0.008, 5}}) {
        beginDrag(Vec2(600, 300));
        pointer(PointerEvent::Kind::Release, Vec2(606, 306));
        frames(1, c.frame);
        EXPECT_TRUE(Rotation::isDrag);
        // With frames of 1/60 s the second one passes 0.02 s and counts 0.0167, already above
        // 0.01. With frames of 0.008 s the third one passes 0.02 s but counts only 0.008, so
        // another count is needed and the drag lasts until the fifth. The limit of 100 keeps a
        // drag that does not end from hanging the test.
        int n = 0;
        while (Rotation::isDrag && n < 100) {
            frames(1, c.frame);
            ++n;
        }
        EXPECT_EQ(n, c.framesToStop) << "frame time " << c.frame;
        // The distance is taken from press to release: 606 - 600 and 306 - 300.
        EXPECT_FLOAT_EQ(orbit->xMouseMoved, 6.0f);
        EXPECT_FLOAT_EQ(orbit->yMouseMoved, 6.0f);
    }
}

TEST_F(OrbitTest, ADragCancelsTheCounterOfAnEarlierRelease) {
    beginDrag(Vec2(600, 300));
    pointer(PointerEvent::Kind::Release, Vec2(700, 400));
    frames(1);
    beginDrag(Vec2(700, 400)); // a new drag within the counter's first 0.02 s
    // Ten frames are about 0.17 s, well past the moment when the earlier release would have ended
    // the drag.
    frames(10);
    EXPECT_TRUE(Rotation::isDrag) << "the old counter no longer ends the new drag";
    EXPECT_FLOAT_EQ(orbit->counter, 0.0f);
}

TEST_F(OrbitTest, OnAPhoneOneFingerSteersAndTwoFingersNever) {
    input().phone = true;
    // The finger rests with a zero delta while the drag begins, so the frames inside `beginDrag`
    // leave the angles at 45 and 30.
    input().setTouches({Touch{1, Vec2(600, 300), Vec2(0)}});
    beginDrag(Vec2(600, 300));
    input().setTouches({Touch{1, Vec2(610, 295), Vec2(10, -5)}});
    frames(1);
    // Touch deltas are used in pixels with the factor 0.008 in place of the mouse axis scale: 10 *
    // 250 * 0.008 adds 20 degrees of yaw, and 5 * 120 * 0.008 takes 4.8 off the pitch.
    EXPECT_NEAR(orbit->x, 45.0f + 10 * 250 * 0.008f, 1e-3f);
    EXPECT_NEAR(orbit->y, 30.0f - 5 * 120 * 0.008f, 1e-3f) << "a finger moving up lowers the pitch";

    const float x = orbit->x, y = orbit->y;
    // The first finger still reports movement, so unchanged angles show that the second finger
    // stops the steering.
    input().setTouches({Touch{1, Vec2(620, 290), Vec2(10, -5)}, Touch{2, Vec2(100, 100), Vec2(9)}});
    frames(1);
    EXPECT_FALSE(Rotation::isDrag);
    EXPECT_FLOAT_EQ(orbit->x, x);
    EXPECT_FLOAT_EQ(orbit->y, y);
}

TEST_F(OrbitTest, LeftAloneItTurnsOnlyWithARotationSpeed) {
    const Vec3 before = camera().position();
    frames(60);
    EXPECT_EQ(camera().position(), before) << "rotationSpeed 0 holds still";
    orbit->rotationSpeed = 2.0f;
    frames(60);
    // Unlike dragging, this turn scales with time: 60 frames make one second, and 2 * 250 * 0.02
    // gives 10 degrees in it.
    EXPECT_NEAR(orbit->x, 45.0f + 2 * 250 * 0.02f * 1.0f, 1e-2f);
    EXPECT_NEAR(glm::length(camera().position() - target_->position()), 10.0f, 1e-4f);
}

TEST_F(OrbitTest, WithoutATargetTheCameraStaysPut) {
    orbit->rotationSpeed = 2.0f;
    engine.destroy(*target_);
    // The reference is taken one frame after the target is destroyed, so the comparison covers
    // only frames that began without it.
    frames(1);
    const Vec3 at = camera().position();
    const float x = orbit->x;
    frames(30);
    EXPECT_EQ(camera().position(), at);
    EXPECT_FLOAT_EQ(orbit->x, x);
}

class FreeCameraTest : public ::testing::Test, public EngineFixture {
  protected:
    FreeCameraTest() {
        free = &engine.createObject("Free").add<MoveCamera>();
        engine.input().screenSize = Vec2(1280, 720);
        engine.input().moveMouse(Vec2(640, 360));
        frames(1);
    }
    // Leaves the button down and the pointer at `to`, but runs no frame after that last move. The
    // caller's next `frames` call is the first to act on the offset, so its count equals the
    // number of steps taken.
    void hold(int button, Vec2 to) {
        engine.input().moveMouse(Vec2(640, 360));
        engine.input().setMouseButton(button, true);
        frames(1); // pressed at the centre: the origin
        engine.input().moveMouse(to);
    }
    Object& camera() { return free->object(); }
    MoveCamera* free = nullptr;
};

TEST_F(FreeCameraTest, ThePrimaryButtonTurnsByTheOffsetFromThePress) {
    hold(0, Vec2(640, 360));
    frames(3);
    EXPECT_EQ(camera().rotation(), identityRotation()) << "no offset, no turn";

    // The turn is 4 degrees a frame for an offset of a full screen width, so 640 of 1280 pixels
    // give 2.
    engine.input().moveMouse(Vec2(640 + 640, 360)); // half a screen to the right
    frames(1);
    EXPECT_NEAR(toEulerDegrees(camera().rotation()).y, 2.0f, 1e-3f);
    frames(1);
    EXPECT_NEAR(toEulerDegrees(camera().rotation()).y, 4.0f, 1e-3f) << "per frame, like a joystick";

    engine.input().setMouseButton(0, false);
    frames(3);
    EXPECT_FALSE(free->isRotating);
    EXPECT_NEAR(toEulerDegrees(camera().rotation()).y, 4.0f, 1e-3f);
    EXPECT_EQ(camera().position(), Vec3(0.0f));
}

TEST_F(FreeCameraTest, OffsetsCountInTheMainCamerasSize) {
    Camera& main = engine.createObject("Main").add<Camera>();
    // The camera is 640 pixels wide here, so 320 pixels are half of it and give 2 degrees;
    // measured against the whole window they would give 1.
    main.viewport.size = Vec2(0.5f, 1.0f); // half the window's width
    hold(0, Vec2(640 + 320, 360));         // half of that camera's width
    frames(1);
    EXPECT_NEAR(toEulerDegrees(camera().rotation()).y, 2.0f, 1e-3f);
}

TEST_F(FreeCameraTest, UpwardOffsetPitchesUpAroundTheOwnRightAxis) {
    // Height is the measure for vertical offsets: 180 of 720 pixels is a quarter, hence 1 degree,
    // and a negative Euler x raises the view.
    hold(0, Vec2(640, 360 - 180)); // a quarter screen up
    frames(1);
    EXPECT_NEAR(toEulerDegrees(camera().rotation()).x, -1.0f, 1e-3f) << "nose up";
}

TEST_F(FreeCameraTest, MiddleButtonMovesAlongTheViewAndSecondaryPans) {
    hold(2, Vec2(640, 360 - 180)); // a quarter screen up: forward by 1 a frame
    frames(2);
    EXPECT_NEAR(camera().position().z, 2.0f, 1e-4f);
    // The release gets a frame of its own before the next button goes down. Forward movement has
    // then ended, and z must stay at 2 while panning.
    engine.input().setMouseButton(2, false);
    frames(1);

    hold(1, Vec2(640 + 320, 360 + 180)); // a quarter right and a quarter down
    frames(1);
    EXPECT_NEAR(camera().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(camera().position().y, -1.0f, 1e-4f);
    EXPECT_NEAR(camera().position().z, 2.0f, 1e-4f);
    EXPECT_TRUE(free->isPanning);
    EXPECT_FALSE(free->isZooming);
}

} // namespace
