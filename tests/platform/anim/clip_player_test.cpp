/*
 * Tests the player for looping and one-shot clips that swing an object's parts around their rest
 * pose. The fixture loads one cow with three clips, and the tests start, fade, speed up, pause and
 * stop them while stepping frames at sixty to the second. Expected values follow from a sine wave
 * over the clip's length, or from an eased move for a clip that runs once. During a fade each clip
 * has a weight, and the weights decide how much each one moves the parts.
 */
#include "platform/Content.h"
#include "platform/anim/ClipPlayer.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// A cow: "walk" swings a leg 30 degrees each way once a second and bobs the
// head twice; "eat" lowers the head; "fall" tips the whole cow over once.
const char* kCow = R"({"objects": [{"name": "Cow", "components": [{"type": "ClipPlayer",
    "defaultClip": "walk",
    "clips": [
      {"name": "walk", "length": 1, "tracks": [
        {"target": "./Leg", "rotation": [30, 0, 0]},
        {"target": "./Head", "position": [0, 0.1, 0], "frequency": 2, "phase": 0.25}]},
      {"name": "eat", "length": 2, "tracks": [
        {"target": "./Head", "rotation": [40, 0, 0], "phase": 0.25}]},
      {"name": "fall", "length": 0.5, "loop": false, "tracks": [
        {"target": ".", "rotation": [0, 0, 80]}]}]}],
  "children": [{"name": "Leg", "position": [0.3, -0.5, 0.4]}, {"name": "Head", "position": [0, 1, 1]}]}]})";

class ClipPlayerTest : public ::testing::Test, public EngineFixture {
  protected:
    // The raw pointers stay valid for a test because the scene is loaded once here and not
    // replaced.
    ClipPlayerTest() {
        engine.loadSceneNow(content.loadSceneText(kCow, "cow.json", "Cow"));
        cow = engine.scene().find("Cow");
        player = cow->get<ClipPlayer>();
        leg = cow->find("Leg");
        head = cow->find("Head");
    }
    float legSwing() const { return toEulerDegrees(leg->localRotation).x; }

    Content content{FURROW_TEST_DATA "/content"};
    Object* cow = nullptr;
    ClipPlayer* player = nullptr;
    Object* leg = nullptr;
    Object* head = nullptr;
};

TEST_F(ClipPlayerTest, TheDefaultClipLoopsAroundTheRestPose) {
    EXPECT_TRUE(player->isPlaying("walk"));
    EXPECT_EQ(player->currentClip(), "walk");
    frames(15); // a quarter of a stride
    EXPECT_NEAR(legSwing(), 30.0f, 0.01f);
    // At a quarter of the clip the head has made half a swing, and its phase adds another quarter.
    // The sine at three quarters of a turn is -1, hence 0.1 below the rest height.
    EXPECT_NEAR(head->localPosition.y, 1.0f - 0.1f, 1e-4f) << "twice as often, a quarter on";
    EXPECT_EQ(leg->localPosition, Vec3(0.3f, -0.5f, 0.4f)) << "channels without motion stay";
    frames(30);
    EXPECT_NEAR(legSwing(), -30.0f, 0.01f);
    frames(15);
    EXPECT_NEAR(legSwing(), 0.0f, 0.01f) << "a whole stride comes back to rest";

    player->setSpeed("walk", 2.0f);
    EXPECT_EQ(player->speed("walk"), 2.0f);
    frames(15); // half a second of play at double speed
    EXPECT_NEAR(legSwing(), 0.0f, 0.01f);
    // Seven frames at double speed are 0.233 s of play, which brings the clip to 0.733 of a
    // stride. The sine there is about -0.99, so the leg is near -29.8 degrees.
    frames(7); // 0.23 s more of play: most of the way to the back swing
    EXPECT_LT(legSwing(), -25.0f);
}

TEST_F(ClipPlayerTest, CrossFadeMovesTheWeightOverItsDuration) {
    frames(1);
    player->crossFade("eat", 0.5f);
    // A quarter of a second is half of the fade, so the two weights meet at 0.5.
    frames(15);
    EXPECT_NEAR(player->weight("eat"), 0.5f, 1e-4f);
    EXPECT_NEAR(player->weight("walk"), 0.5f, 1e-4f);
    EXPECT_EQ(player->currentClip(), "eat");
    EXPECT_TRUE(player->isPlaying("eat"));
    EXPECT_FALSE(player->isPlaying("walk")) << "fading out is not playing";

    // Asking again for the clip on its way in, every frame, changes nothing.
    for (int i = 0; i < 15; ++i) {
        player->crossFade("eat", 0.5f);
        frames(1);
    }
    EXPECT_NEAR(player->weight("eat"), 1.0f, 1e-4f);
    EXPECT_EQ(player->weight("walk"), 0.0f);
    // The weight reached zero on the frame before. One more frame lets the leg settle at its rest
    // pose.
    frames(1);
    EXPECT_NEAR(legSwing(), 0.0f, 1e-3f) << "the faded-out clip has let go of its parts";
    // "eat" has played 31 frames of its two seconds, 31/120 of a round, so the repeated requests
    // did not restart it. With the phase that is 183 degrees of the sine, about -2.1 degrees of
    // head tilt.
    EXPECT_NEAR(toEulerDegrees(head->localRotation).x,
                40.0f * std::sin(6.2831853f * (0.25f + 31.0f / 120.0f)), 0.05f);

    // Back to "walk" half way through fading it out: it goes on from its weight.
    player->crossFade("walk", 1.0f);
    frames(30);
    player->crossFade("eat", 1.0f);
    // "eat" had dropped to 0.5 and gains 0.1 in six frames of a one-second fade, giving 0.6.
    // Starting again from nothing would give 0.1.
    frames(6);
    EXPECT_NEAR(player->weight("eat"), 0.6f, 1e-3f);
}

TEST_F(ClipPlayerTest, AClipThatDoesNotLoopEndsInItsPose) {
    player->play("fall");
    EXPECT_EQ(player->weight("fall"), 1.0f);
    frames(15);
    EXPECT_NEAR(toEulerDegrees(cow->localRotation).z, 40.0f, 0.01f)
        << "eased: half way at half time";
    EXPECT_TRUE(player->isPlaying());
    // This is 0.75 s in all, past the clip's half second, so the cow must hold 80 degrees and not
    // swing back.
    frames(30);
    EXPECT_NEAR(toEulerDegrees(cow->localRotation).z, 80.0f, 1e-3f);
    EXPECT_FALSE(player->isPlaying("fall"));
    EXPECT_EQ(player->currentClip(), "fall") << "it holds its last pose";
}

TEST_F(ClipPlayerTest, ClipsStandStillWhenPausedOrDisabled) {
    frames(10);
    const float swing = legSwing();
    engine.setTimeScale(0.0);
    frames(20);
    EXPECT_EQ(legSwing(), swing);
    engine.setTimeScale(1.0);
    player->setEnabled(false);
    frames(20);
    EXPECT_EQ(legSwing(), swing);
    player->setEnabled(true);
    frames(1);
    EXPECT_NE(legSwing(), swing);

    // The return to rest happens within the call itself, as no frame is stepped before the check.
    player->stop();
    EXPECT_EQ(leg->localRotation, identityRotation()) << "stopped: back to rest";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentClip(), "");
}

} // namespace
