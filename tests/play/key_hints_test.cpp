// The overlay's buttons name their keys the first time a level is played on
// a computer, and the pad's buttons when a gamepad is connected.

#include "platform/Input.h"
#include "platform/ui/UiDraw.h"
#include "play/PlayFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

bool shows(Play& p, const std::string& text) {
    const std::vector<UiDrawItem> items = collectUiDrawList(p.engine, Vec2(1280, 720));
    return std::any_of(items.begin(), items.end(), [&](const UiDrawItem& i) {
        return i.kind == UiDrawItem::Kind::Text && i.text == text;
    });
}

} // namespace

TEST(KeyHints, ShowOnTheFirstPlayOfALevelOnly) {
    Play p;
    p.level(2);
    p.run(0.2);
    for (const char* key : {"Enter", "Esc", "R", "C", "←", "→", "↑", "↓ Space"})
        EXPECT_TRUE(shows(p, key)) << key;

    p.engine.input().bind(actions::Recover, {"t", "pad_y"});
    p.run(0.05);
    EXPECT_TRUE(shows(p, "T")) << "a rebound key shows as it is bound";
    EXPECT_FALSE(shows(p, "R"));

    p.engine.input().gamepad = true;
    p.run(0.05);
    EXPECT_TRUE(shows(p, "A"));
    EXPECT_TRUE(shows(p, "Y"));
    EXPECT_FALSE(shows(p, "Enter")) << "a gamepad names its own buttons";

    p.engine.input().gamepad = false;
    p.engine.input().phone = true;
    p.run(0.05);
    EXPECT_FALSE(shows(p, "Enter")) << "a phone shows no keys";
    p.engine.input().phone = false;

    p.level(2);
    p.run(0.2);
    EXPECT_FALSE(shows(p, "Enter")) << "the second play of the level";
    p.level(3);
    p.run(0.2);
    EXPECT_TRUE(shows(p, "Enter")) << "another level, played for the first time";
}
