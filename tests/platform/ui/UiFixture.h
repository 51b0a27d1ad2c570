#pragma once
// An engine with the UI system, scenes built from JSON text, and pointer
// gestures as the window's event pump would deliver them.

#include "platform/Content.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiSystem.h"
#include "support/Probe.h"

#include <gtest/gtest.h>
#include <string>

namespace furrow::test {

class UiTest : public ::testing::Test, public EngineFixture {
  protected:
    UiTest() { engine.addSystem(ui); }
    ~UiTest() override { engine.removeSystem(ui); }

    void load(const std::string& objectsJson) {
        engine.loadSceneNow(
            content.loadSceneText("{\"objects\": " + objectsJson + "}", "ui.json", "Ui"));
        frames(1);
    }
    Object& find(const std::string& path) {
        Object* o = engine.scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    void push(PointerEvent::Kind kind, Vec2 at, int pointer = 0) {
        engine.input().pushPointer(PointerEvent{kind, pointer, at, Vec2(0.0f)});
    }
    // Press and release on the same spot within one frame.
    void tap(Vec2 at, int pointer = 0) {
        push(PointerEvent::Kind::Press, at, pointer);
        push(PointerEvent::Kind::Release, at, pointer);
        frames(1);
    }
    void key(const std::string& name) {
        ASSERT_TRUE(Input::isKeyName(name)) << name << " is no key the window sends";
        engine.input().setKey(name, true);
        frames(1);
        engine.input().setKey(name, false);
        frames(1);
    }
    std::vector<UiDrawItem> draw(Vec2 window = Vec2(1280, 720)) {
        return collectUiDrawList(engine, window);
    }

    Content content{FURROW_TEST_DATA "/content"};
    UiSystem ui{engine};
};

} // namespace furrow::test
