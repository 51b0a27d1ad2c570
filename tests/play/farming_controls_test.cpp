// The overlay controls of the farming levels as shipped: the water, seed and
// arm buttons come with the equipment that uses them, and the arm buttons,
// pressed through the UI, work the arm of the tractor in play.

#include "missions/FarmingScript.h"
#include "platform/Input.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Ui.h"
#include "play/PlayFixture.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

struct Farming : Play {
    // Lets the autopilot play until the level's equipment is on the tractor,
    // then takes the controls back once the hitching cover has lifted: the
    // overlay answers nothing under it.
    void hitch(const std::string& equipment) {
        Object& e = at(equipment);
        autopilot.setEnabled(true);
        for (double t = 0.0; t < 120.0 && !e.activeSelf(); t += 1.0 / 60.0)
            engine.frame(1.0 / 60.0);
        autopilot.setEnabled(false);
        ASSERT_TRUE(e.activeSelf()) << equipment << " was never hitched";
        Object& cover = at("Canvas_Panels/BlackScene");
        for (double t = 0.0; t < 5.0 && cover.activeSelf(); t += 1.0 / 60.0)
            engine.frame(1.0 / 60.0);
        ASSERT_FALSE(cover.activeSelf()) << "the hitching cover never lifted";
    }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    // A pointer going down on the element's middle, or coming up there.
    void pointer(PointerEvent::Kind kind, const std::string& path) {
        const UiElement* element = nullptr;
        const std::vector<UiElement> layout = layoutUi(engine, engine.input().screenSize);
        for (const UiElement& candidate : layout)
            if (candidate.object == &at(path)) element = &candidate;
        ASSERT_NE(element, nullptr) << path << " is not laid out";
        PointerEvent event;
        event.kind = kind;
        event.position = element->rect.centre();
        engine.input().pushPointer(event);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(1.0 / 60.0);
    }
};

const char* const kButtons[] = {"Canvas_Game/WaterParticle", "Canvas_Game/SeedParticle",
                                "Canvas_Game/LoaderArm", "Canvas_Game/TrolleyArm"};

} // namespace

TEST(FarmingControls, EachLevelShowsTheButtonsOfItsEquipmentOnceItIsHitched) {
    struct Case {
        int level;
        const char* equipment;
        const char* button; // or null
    };
    for (Case c : {Case{16, "Plough", nullptr}, Case{17, "WaterTank", kButtons[0]},
                   Case{18, "Seeder", kButtons[1]}, Case{19, "Cutter", nullptr},
                   Case{20, "Collector", nullptr}, Case{21, "Trailer", kButtons[2]},
                   Case{22, "Trolley", kButtons[3]}, Case{23, "Trolley", kButtons[3]}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Farming play;
        const int vehicle = c.level % 3;
        play.level(c.level, vehicle);
        play.frames(30);
        for (const char* button : kButtons)
            EXPECT_FALSE(play.shown(button)) << button << " before the equipment";
        play.hitch("Tractor" + std::to_string(vehicle + 1) + "/" + c.equipment);
        for (const char* button : kButtons)
            EXPECT_EQ(play.shown(button), c.button == button) << button;
    }
}

TEST(FarmingControls, TheWaterButtonOpensTheSprayAndBothButtonsGoOncePressed) {
    for (int level : {17, 18}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Farming play;
        play.level(level);
        const bool watering = level == 17;
        const std::string button = watering ? kButtons[0] : kButtons[1];
        play.hitch(watering ? "Tractor1/WaterTank" : "Tractor1/Seeder");
        ASSERT_TRUE(FarmingScript::_ins);
        EXPECT_FALSE(FarmingScript::_ins->Water_Field);
        play.pointer(PointerEvent::Kind::Press, button);
        play.frames(1);
        play.pointer(PointerEvent::Kind::Release, button);
        play.frames(1);
        EXPECT_FALSE(play.shown(button));
        EXPECT_EQ(FarmingScript::_ins->Water_Field, watering);
        EXPECT_EQ(play.shown("Tractor1/WaterTank/Spray"), watering);
    }
}

TEST(FarmingControls, TheArmButtonsRaiseAndLowerTheArmOfTheTractorInPlay) {
    struct Case {
        int level;
        int vehicle;
        const char* equipment;
        const char* controls;
        const char* arm; // under each tractor
        float step;
    };
    for (Case c : {Case{21, 1, "Trailer", "Canvas_Game/LoaderArm", "Trailer/Loader", 0.33f},
                   Case{22, 2, "Trolley", "Canvas_Game/TrolleyArm", "Trolley/Crane", 0.25f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Farming play;
        play.level(c.level, c.vehicle);
        const std::string tractor = "Tractor" + std::to_string(c.vehicle + 1) + "/";
        play.hitch(tractor + c.equipment);
        const std::string controls = c.controls;
        const Slider& height = *play.at(controls + "/Height").get<Slider>();
        const Animator& arm = *play.at(tractor + c.arm).get<Animator>();
        Object& boom = play.at(tractor + c.arm + "/Boom");
        const Quat lowered = boom.localRotation;
        ASSERT_EQ(height.value(), 0.0f);

        // Held for a while, the up button raises the arm by one step.
        play.pointer(PointerEvent::Kind::Press, controls + "/Up");
        play.frames(20);
        play.pointer(PointerEvent::Kind::Release, controls + "/Up");
        play.frames(40);
        EXPECT_NEAR(height.value(), c.step, 1e-5f);
        EXPECT_NEAR(arm.getFloat("HandDown"), c.step, 1e-5f);
        EXPECT_LT(std::abs(glm::dot(boom.localRotation, lowered)), 0.9999f) << "the boom stood";

        // The down button lowers it a hundredth a frame while held.
        play.pointer(PointerEvent::Kind::Press, controls + "/Down");
        play.frames(10);
        play.pointer(PointerEvent::Kind::Release, controls + "/Down");
        play.frames(10);
        EXPECT_NEAR(height.value(), c.step - 0.1f, 1e-4f);
        EXPECT_NEAR(arm.getFloat("HandDown"), height.value(), 1e-6f);

        // The other tractors' arms stay where they are.
        for (int v = 0; v < 3; ++v) {
            if (v == c.vehicle) continue;
            Object& other = play.at("Tractor" + std::to_string(v + 1) + "/" + c.arm);
            EXPECT_EQ(other.get<Animator>()->getFloat("HandDown"), 0.0f);
        }
    }
}
