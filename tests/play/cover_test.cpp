// The black cover of hitching and filling hides the level's controls: no
// touch, key or pad reaches a pedal or a button while it is up.

#include "platform/Input.h"
#include "play/PlayFixture.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

// Levels 16 and 17 open on a job panel, which Enter has to close before the autopilot can drive to
// the equipment and bring the cover up.
TEST(Cover, WhileItIsUpNoControlAnswers) {
    for (int number : {16, 17}) {
        Play p;
        p.level(number);
        p.run(0.2);
        p.tap("enter");
        p.run(0.2);
        ASSERT_FALSE(p.at("Canvas_Panels/messages").activeSelf()) << "Enter took the job panel";
        Object& cover = p.at("Canvas_Panels/BlackScene");
        p.autopilot.setEnabled(true);
        for (double t = 0.0; t < 60.0 && !cover.activeSelf(); t += 1.0 / 60.0)
            p.engine.frame(1.0 / 60.0);
        // Stops the autopilot at the first covered frame. No frame runs until Escape is tapped, so
        // the layout below shows the cover up.
        p.autopilot.setEnabled(false);
        ASSERT_TRUE(cover.activeSelf()) << "level " << number << " never covered the screen";

        const Vec2 window = p.engine.input().screenSize;
        const std::vector<UiElement> layout = layoutUi(p.engine, window);
        int controls = 0;
        for (const UiElement& e : layout) {
            if (e.canvas->object().name != "Canvas_Game" || !takesTouches(*e.object)) continue;
            ++controls;
            // Probes the middle of each control that takes touches; the topmost hit has to be the
            // cover.
            const UiElement* hit = hitTest(layout, e.rect.centre());
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->object, &cover) << e.object->path() << " answers over the cover";
        }
        // Keeps the loop from passing without having found a control.
        EXPECT_GT(controls, 0) << "the overlay is up under the cover";

        p.tap("escape");
        EXPECT_FALSE(p.at("Canvas_Panels/Pause").activeSelf()) << "Escape paused under the cover";
    }
}
