/*
 * Checks how the two arm controls turn raise and lower requests into slider values over engine
 * frames. A test loads a level, builds an arm with its own slider through makeArm, makes a
 * request, runs frames and then reads the slider, an animator float or the last log lines. The
 * slider is wired back to the arm, so a change of its value also reaches ApplyAnim.
 */
#include "level/LevelFixture.h"
#include "platform/Registry.h"
#include "platform/anim/Animator.h"
#include "props/UpDownHand.h"
#include "props/UpDownTrollyHand.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class ArmsTest : public ::testing::Test, public LevelFixture {
  protected:
    template <class Arm> Arm& makeArm(float start) {
        Object& o = engine.createObject("Arm");
        // Inactive while the parts are put together: it is switched on only after HandSlider and
        // the change event are set.
        o.setActive(false);
        Object& s = engine.createObject("Slider", &o);
        Slider& slider = s.add<Slider>();
        Arm& arm = o.add<Arm>();
        arm.HandSlider = &slider;
        // As the scene wires it: the arm follows every change of the slider.
        slider.onValueChanged.target = &o;
        // The event finds its receiver by class name and operation name, so taking the name from
        // the arm's class info lets one template serve both arm types.
        slider.onValueChanged.component = arm.classInfo()->name;
        slider.onValueChanged.operation = "ApplyAnim";
        o.setActive(true);
        slider.setValue(start);
        frames(1);
        return arm;
    }
    static float value(ArmControl& a) { return a.HandSlider->value(); }
};

TEST_F(ArmsTest, RaiseStepsAndTheLoadersWrap) {
    loadLevel(21);
    struct Case {
        bool loader;
        float start;
        std::vector<float> afterEachRaise;
    };
    // The loader climbs by 0.33 and drops to 0 instead of reaching 0.99, so from 0.6 a single
    // raise already gives 0. The trolley climbs by 0.25 and holds at 1.
    for (const Case& c : {Case{true, 0.0f, {0.33f, 0.66f, 0.0f}}, Case{true, 0.6f, {0.0f}},
                          Case{false, 0.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}}}) {
        ArmControl& arm = c.loader ? static_cast<ArmControl&>(makeArm<UpDownHand>(c.start))
                                   : static_cast<ArmControl&>(makeArm<UpDownTrollyHand>(c.start));
        for (float want : c.afterEachRaise) {
            arm.PointUp_elbowanim();
            frames(3); // one request, one step, however long it is held
            EXPECT_NEAR(value(arm), want, 1e-5f) << (c.loader ? "loader" : "trolley");
        }
        engine.destroy(arm.object());
        frames(1);
    }
}

TEST_F(ArmsTest, HoldingDownLowersAHundredthAFrameToTheMinimum) {
    loadLevel(21);
    UpDownTrollyHand& arm = makeArm<UpDownTrollyHand>(0.5f);
    arm.PointDown_elbowanim();
    frames(10);
    EXPECT_NEAR(value(arm), 0.4f, 1e-4f);
    // Forty frames would bring 0.4 down to 0; the five extra ones show that it stops there.
    frames(45);
    EXPECT_EQ(value(arm), 0.0f);
    // The hold is ended first; a clean step to 0.25 then shows that no lowering is still running.
    arm.PointDown_elbowReverseanim();
    arm.PointUp_elbowanim();
    frames(1);
    EXPECT_NEAR(value(arm), 0.25f, 1e-5f);
}

TEST_F(ArmsTest, TheArmOfTheVehicleInPlayFollowsTheSlider) {
    loadLevel(21, 1);
    UpDownHand& arm = makeArm<UpDownHand>(0.0f);
    Object& second = engine.createObject("Loader2");
    Animator& anim = second.add<Animator>();
    anim.floats.push_back(FloatParameter{});
    anim.floats.back().name = "HandDown";
    arm.Hand2 = &second;
    arm.PointUp_elbowanim();
    frames(1);
    EXPECT_NEAR(anim.getFloat("HandDown"), 0.33f, 1e-5f);
    // The slider's change event runs inside the raise step, before its "Up".
    const auto& log = test::logged();
    // An assertion, because with fewer than two lines the index size() - 2 would wrap round.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "hand2");
    EXPECT_EQ(log.back(), "Up");
}

} // namespace
