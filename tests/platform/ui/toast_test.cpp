/*
 * Shows a toast while time stands still and a new scene is loaded, then counts frames to see it
 * stay and go.
 */
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDraw.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace furrow {
namespace {

// Another test file here has a helper of the same name; the unnamed namespace keeps the two apart
// at link time.
bool drawsText(Engine& engine, const std::string& text) {
    const auto items = collectUiDrawList(engine, Vec2(1280.0f, 720.0f));
    return std::any_of(items.begin(), items.end(), [&](const UiDrawItem& item) {
        return item.kind == UiDrawItem::Kind::Text && item.text == text;
    });
}

// The message shows over any scene, also a paused one, and goes by itself.
TEST(Toast, ShowsItsMessageForItsTimeThenGoes) {
    auto store = openMemoryStore();
    Engine engine(*store);
    Toast& toast = addToast(engine);
    engine.frame(1.0 / 60);
    EXPECT_FALSE(toast.box->activeInHierarchy());

    // With the time scale at 0 the toast can only run out if it counts unscaled time.
    engine.setTimeScale(0.0);
    toast.show("Screenshot saved to {}", {"/tmp/a.png"}, 1.0);
    engine.loadSceneNow(std::make_unique<Scene>("Next"));
    // 50 frames are about 0.83 s of the 1 s asked for; 20 more make 1.17 s.
    for (int i = 0; i < 50; ++i)
        engine.frame(1.0 / 60);
    EXPECT_TRUE(drawsText(engine, "Screenshot saved to /tmp/a.png"));
    for (int i = 0; i < 20; ++i)
        engine.frame(1.0 / 60);
    EXPECT_FALSE(toast.box->activeInHierarchy());
    EXPECT_FALSE(drawsText(engine, "Screenshot saved to /tmp/a.png"));
}

} // namespace
} // namespace furrow
