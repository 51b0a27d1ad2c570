/*
 * Tests the data-driven animator, which moves an object's parts towards poses chosen by named
 * boolean and float parameters and also plays timed motions. Each test loads a small scene from
 * JSON text, sets parameters or switches components, steps frames at sixty to the second and
 * compares the transforms of the parts. Settling checks allow two seconds, because a part glides
 * to its pose unless the speed is 0. The last tests cover misspelt parameter names, which are
 * logged, and malformed data, which stops the scene from loading.
 */
#include "platform/Content.h"
#include "platform/anim/Animator.h"
#include "support/LogCapture.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class AnimatorTest : public ::testing::Test, public EngineFixture {
  protected:
    // Takes only the list of objects, wraps it into a scene, makes that scene current and returns
    // its first root. The reference holds only until another scene is loaded.
    Object& load(const std::string& objectsJson) {
        engine.loadSceneNow(
            content.loadSceneText("{\"objects\": " + objectsJson + "}", "anim.json", "Anim"));
        return *engine.scene().roots().front();
    }
    Content content{FURROW_TEST_DATA "/content"};
};

// The size of the turn that leads from one rotation to the other. It compares whole rotations, so
// the result does not depend on how they split into Euler angles.
float angleBetween(Quat a, Quat b) {
    return glm::degrees(glm::angle(glm::inverse(a) * b));
}

// A water tank: the lid opens and closes on "Open" and "Close", an arm
// follows "HandDown".
const char* kTank = R"([{"name": "Tank", "components": [{"type": "Animator", "speed": 6,
    "bools": [
      {"name": "Open", "pose": [{"target": "./Lid", "rotation": [-100, 0, 0],
                                 "position": [0, 0.2, 0]}]},
      {"name": "Close", "pose": [{"target": "./Lid", "rotation": [0, 0, 0],
                                  "position": [0, 0, 0]}]}],
    "floats": [
      {"name": "HandDown", "from": [{"target": "./Arm", "rotation": [0, 0, 0]}],
                           "to": [{"target": "./Arm", "rotation": [60, 0, 0],
                                   "scale": 2}]}]}],
  "children": [{"name": "Lid"}, {"name": "Arm", "position": [1, 0, 0]}]}])";

TEST_F(AnimatorTest, BooleanParametersGlideToTheirPoses) {
    Object& tank = load(kTank);
    Animator& a = *tank.get<Animator>();
    Object& lid = *tank.find("Lid");
    const Quat open = eulerDegrees({-100, 0, 0});

    a.setBool("Open", true);
    a.setBool("Close", false);
    // The lid starts 100 degrees away from its open pose. After three frames the rest must lie
    // between 5 and 95 degrees, which rules out both a jump and a standstill.
    frames(3);
    float partWay = angleBetween(lid.localRotation, open);
    EXPECT_GT(partWay, 5.0f) << "it moves smoothly, not at once";
    EXPECT_LT(partWay, 95.0f);
    frames(120);
    EXPECT_LT(angleBetween(lid.localRotation, open), 1e-2f);
    EXPECT_NEAR(lid.localPosition.y, 0.2f, 1e-5f);
    EXPECT_TRUE(a.getBool("Open"));

    // Both true: the later parameter wins, as the lid's own order says.
    a.setBool("Close", true);
    // "Open" is still true here, so the lid can come down only because "Close" stands after it in
    // the list.
    frames(120);
    EXPECT_LT(angleBetween(lid.localRotation, identityRotation()), 1e-2f);
    // Both are cleared before the next frame runs, so the animator does not see a state with
    // "Open" alone.
    a.setBool("Close", false);
    a.setBool("Open", false);
    frames(120);
    EXPECT_LT(angleBetween(lid.localRotation, identityRotation()), 1e-2f)
        << "nothing true: back to rest";
}

TEST_F(AnimatorTest, AFloatParameterBlendsBetweenTwoPoses) {
    Object& tank = load(kTank);
    Animator& a = *tank.get<Animator>();
    Object& arm = *tank.find("Arm");
    struct Case {
        float value;
        float degrees;
        float scale;
    };
    // The value is the share of the way between the two poses: 0.66 of 60 degrees is 39.6, and the
    // scale goes from 1 to 1 + 0.66 = 1.66. The "from" pose names no scale, so the arm's own scale
    // of 1 serves there. Values of 4 and -1 are held to the ends of the range for the pose.
    for (Case c : {Case{0.66f, 39.6f, 1.66f}, Case{1.0f, 60.0f, 2.0f}, Case{0.0f, 0.0f, 1.0f},
                   Case{4.0f, 60.0f, 2.0f}, Case{-1.0f, 0.0f, 1.0f}}) {
        a.setFloat("HandDown", c.value);
        frames(120);
        EXPECT_NEAR(toEulerDegrees(arm.localRotation).x, c.degrees, 1e-2f) << c.value;
        EXPECT_NEAR(arm.localScale.x, c.scale, 1e-4f) << c.value;
        EXPECT_EQ(arm.localPosition, Vec3(1, 0, 0)) << "what no pose names stays as it was";
        // The limit applies to the pose only: the parameter reads back as it was set, even when it
        // is 4 or -1.
        EXPECT_EQ(a.getFloat("HandDown"), c.value);
    }
}

TEST_F(AnimatorTest, PosesStandStillWhileTheGameIsPaused) {
    Object& tank = load(kTank);
    frames(1);
    engine.setTimeScale(0.0);
    // The parameter is accepted while time stands still, and the lid starts to move once time runs
    // again.
    tank.get<Animator>()->setBool("Open", true);
    frames(60);
    EXPECT_EQ(tank.find("Lid")->localRotation, identityRotation());
    engine.setTimeScale(1.0);
    frames(5);
    EXPECT_NE(tank.find("Lid")->localRotation, identityRotation());
}

TEST_F(AnimatorTest, TheScenesValuesHoldFromTheFirstFrame) {
    // No frame is stepped before the checks, so loading alone must put the parts in place, without
    // a glide. The tilt of 5 is half way from 0 to 10, which gives 45 of the 90 degrees, measured
    // from the rest pose because "from" is left out.
    Object& tank = load(R"([{"name": "Hall", "components": [{"type": "Animator",
        "bools": [{"name": "Up", "value": true, "pose": [{"target": ".", "position": [0, 3, 0]}]}],
        "floats": [{"name": "Tilt", "value": 5, "min": 0, "max": 10,
                    "to": [{"target": ".", "rotation": [0, 90, 0]}]}]}]}])");
    EXPECT_EQ(tank.localPosition, Vec3(0, 3, 0));
    EXPECT_NEAR(toEulerDegrees(tank.localRotation).y, 45.0f, 1e-3f);
}

TEST_F(AnimatorTest, MotionsPlayWhileEnabled) {
    Object& root = load(R"([{"name": "Level", "children": [
      {"name": "Gate", "components": [{"type": "Animator", "enabled": false, "motions": [
        {"target": "./Wing", "mode": "once", "duration": 2, "to": {"rotation": [0, 90, 0]}}]}],
       "children": [{"name": "Wing"}]},
      {"name": "Post", "scale": 2, "components": [{"type": "Animator", "enabled": false, "motions": [
        {"mode": "loop", "duration": 1, "to": {"scale": 3}}]}]},
      {"name": "Fan", "components": [{"type": "Animator", "motions": [
        {"target": "./Blades", "spin": [0, 0, 90], "delay": 0.5}]}],
       "children": [{"name": "Blades"}]}]}])");
    Object& gate = *root.find("Gate");
    Object& wing = *root.find("Gate/Wing");
    Object& post = *root.find("Post");
    Object& blades = *root.find("Fan/Blades");
    auto yaw = [](const Object& o) { return toEulerDegrees(o.localRotation).y; };

    frames(60);
    EXPECT_EQ(wing.localRotation, identityRotation()) << "a disabled animator holds still";
    EXPECT_EQ(post.localScale, Vec3(2.0f));
    // One second less the delay leaves half a second of turning, 45 degrees. A single frame is 1.5
    // degrees, so the tolerance would show a start that is one frame off.
    EXPECT_NEAR(toEulerDegrees(blades.localRotation).z, 45.0f, 0.5f) << "90 degrees/s after 0.5 s";

    // The second spent disabled does not count: the gate needs two seconds from here, so after one
    // it is at 45 degrees and not at 90.
    gate.get<Animator>()->setEnabled(true);
    post.get<Animator>()->setEnabled(true);
    frames(60); // 1 s: half way through the gate, one whole pulse
    EXPECT_NEAR(yaw(wing), 45.0f, 1.0f);
    EXPECT_NEAR(post.localScale.x, 2.0f, 0.01f) << "a loop comes back to where it began";
    // The pulse goes from 2 up to 3 and back within one second, so its peak falls 30 frames into a
    // round.
    frames(30);
    EXPECT_NEAR(post.localScale.x, 3.0f, 0.01f) << "and peaks half way";
    // This makes 180 frames since the gate was enabled, one second past its end. The next 120 show
    // that it does not start again.
    frames(90);
    EXPECT_NEAR(yaw(wing), 90.0f, 1e-3f);
    frames(120);
    EXPECT_NEAR(yaw(wing), 90.0f, 1e-3f) << "a motion that runs once stays at its end";

    gate.get<Animator>()->setEnabled(false);
    post.get<Animator>()->setEnabled(false);
    const float held = post.localScale.x;
    frames(20);
    EXPECT_EQ(post.localScale.x, held) << "switched off, it stops where it is";
}

TEST_F(AnimatorTest, CopiesOfATemplateMoveTheirOwnParts) {
    Object& tmpl = load(R"([{"name": "Cap", "active": false, "components": [{"type": "Animator",
        "speed": 0, "bools": [{"name": "Open", "pose": [{"target": "./Lid", "rotation": [90, 0, 0]}]}]}],
      "children": [{"name": "Lid"}]}])");
    // The template is switched off and so are its copies, which is why both are switched on before
    // use. The path "./Lid" has to lead to the lid of the copy that owns the animator, so opening
    // one leaves the other copy and the template at rest.
    Object& a = engine.instantiate(tmpl, Vec3(0.0f));
    Object& b = engine.instantiate(tmpl, Vec3(4.0f));
    a.setActive(true);
    b.setActive(true);
    a.get<Animator>()->setBool("Open", true);
    frames(2);
    EXPECT_LT(angleBetween(a.find("Lid")->localRotation, eulerDegrees({90, 0, 0})), 1e-2f)
        << "speed 0 jumps at once";
    EXPECT_EQ(b.find("Lid")->localRotation, identityRotation());
    EXPECT_EQ(tmpl.find("Lid")->localRotation, identityRotation());
}

TEST_F(AnimatorTest, UnknownParametersAreReportedOnce) {
    Object& tank = load(kTank);
    Animator& a = *tank.get<Animator>();
    std::size_t before = test::logged().size();
    // Three calls with the same unknown name add one line to the log, so a script that sets it
    // every frame does not flood it. Asking for the value gives false, and neither query below
    // adds a line.
    for (int i = 0; i < 3; ++i)
        a.setBool("Opne", true);
    EXPECT_FALSE(a.getBool("Opne"));
    EXPECT_FALSE(a.hasParameter("Opne"));
    EXPECT_TRUE(a.hasParameter("HandDown"));
    ASSERT_EQ(test::logged().size(), before + 1);
    EXPECT_EQ(test::logged().back(), "Animator on Tank has no parameter \"Opne\"");
}

TEST_F(AnimatorTest, BadAnimationDataIsALoadError) {
    struct Case {
        const char* animator;
        const char* message;
    };
    // Each message leads from the property through the index in its list to the faulty entry, so
    // an error in a long scene can be found. Equal limits are refused because they leave no range
    // to blend over, and a duration of 0 because a motion needs time to run.
    const Case cases[] = {
        {R"("bools": [{"pose": []}])", "Animator.bools: [0]: a parameter needs a \"name\""},
        {R"("bools": [{"name": "Open", "pose": [{"target": "./Nope"}]}])",
         "Animator.bools: [0]: pose: [0]: no object at path \"./Nope\""},
        {R"("bools": [{"name": "Open", "pose": [{"rotate": [1, 2, 3]}]}])",
         "Animator.bools: [0]: pose: [0]: unknown key \"rotate\""},
        {R"("floats": [{"name": "F", "min": 1, "max": 1}])",
         "Animator.floats: [0]: \"min\" and \"max\" must differ"},
        {R"("motions": [{"mode": "bounce"}])",
         "Animator.motions: [0]: \"mode\" must be \"once\" or \"loop\", got \"bounce\""},
        {R"("motions": [{"duration": 0}])",
         "Animator.motions: [0]: \"duration\" must be more than 0"},
        {R"("motions": [{"to": {"scale": "big"}}])",
         "Animator.motions: [0]: pose: expected [x, y, z], got \"big\""},
    };
    for (const Case& c : cases) {
        // The fragment is placed after the component's type, so it must be a complete key and
        // value without a leading comma.
        std::string text =
            std::string(R"({"objects": [{"name": "A", "components": [{"type": "Animator", )") +
            c.animator + "}]}]}";
        // The error has to come from reading the text, before a scene is made current. Reaching
        // the line after the call means the bad data was accepted, which is a failure in itself.
        try {
            content.loadSceneText(text, "bad.json", "Bad");
            ADD_FAILURE() << "loaded: " << c.animator;
        } catch (const LoadError& e) {
            // The file and object names are put in front of the message, so the cases list only
            // the part that differs.
            EXPECT_EQ(std::string(e.what()), std::string("bad.json: A: ") + c.message);
        }
    }
}

} // namespace
