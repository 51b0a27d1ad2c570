// The overlay's buttons name their keys the first time a level is played on
// a computer, and the pad's buttons when a gamepad is connected.

#include "platform/Input.h"
#include "platform/ui/Ui.h"
#include "play/PlayFixture.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// What the label on that overlay button shows now; empty while it is hidden.
std::string hint(Play& p, const std::string& button) {
    const Text* t = p.at("Canvas_Game/" + button + "/KeyLabel").get<Text>();
    return t && t->enabled() ? t->text : "";
}

} // namespace

TEST(KeyHints, ShowOnTheFirstPlayOfALevelOnly) {
    struct Case {
        const char* button;
        const char* keys;
        const char* pad;
    };
    const Case cases[] = {{"Left", "←", "Stick"},    {"Right", "→", "Stick"},
                          {"Gas", "↑", "RT"},        {"Brake", "↓ Space", "LT"},
                          {"Skipper", "Enter", "A"}, {"Pause", "Esc", "B"},
                          {"CameraBtn", "C", "X"},   {"RecoverBtn", "R", "Y"}};
    Play p;
    p.level(2);
    p.run(0.2);
    for (const Case& c : cases)
        EXPECT_EQ(hint(p, c.button), c.keys) << c.button;

    p.engine.input().bind(actions::Recover, {"t", "pad_y"});
    p.run(0.05);
    EXPECT_EQ(hint(p, "RecoverBtn"), "T") << "a rebound key shows as it is bound";
    p.engine.input().rebind(actions::Pause, "p");
    p.run(0.05);
    EXPECT_EQ(hint(p, "Pause"), "P");

    p.engine.input().gamepad = true;
    p.run(0.05);
    for (const Case& c : cases)
        EXPECT_EQ(hint(p, c.button), c.pad) << c.button << " with a gamepad";

    p.engine.input().gamepad = false;
    p.engine.input().phone = true;
    p.run(0.05);
    EXPECT_EQ(hint(p, "Skipper"), "") << "a phone shows no keys";
    p.engine.input().phone = false;

    p.level(2);
    p.run(0.2);
    EXPECT_EQ(hint(p, "Skipper"), "") << "the second play of the level";
    p.level(3);
    p.run(0.2);
    EXPECT_EQ(hint(p, "Skipper"), "Enter") << "another level, played for the first time";
}
