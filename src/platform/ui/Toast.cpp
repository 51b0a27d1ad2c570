/*
 * Shows one timed message in a box that is built once and reused. show() fills the line, reveals
 * the box and sets the time left; update() counts that down and hides the box when it runs out.
 */
#include "platform/ui/Toast.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Ui.h"

namespace furrow {

namespace {
// Over the scenes' canvases, under the store notice.
constexpr int kToastSortOrder = 999;
constexpr Vec4 kBoxColor{0.1f, 0.12f, 0.1f, 0.85f};
} // namespace

// A call during an earlier message replaces it and restarts the time; nothing queues. The seconds
// must be above zero, because update() hides the box only on the step that brings left_ down to
// zero or below.
void Toast::show(std::string_view message, std::vector<std::string> values, double seconds) {
    left_ = seconds;
    if (line) line->show(message, std::move(values));
    if (box) box->setActive(true);
}

void Toast::update() {
    if (left_ <= 0.0) return;
    // Real time: a screenshot of the paused game still gets its message away.
    left_ -= Engine::current().time().frameTime;
    if (left_ <= 0.0 && box) box->setActive(false);
}

Toast& addToast(Engine& engine) {
    OverlayBoxStyle style;
    style.sortOrder = kToastSortOrder;
    style.anchor = Vec2(0.5f, 1.0f);
    // Measured up from the bottom edge, the box spans 164 to 212 reference pixels.
    style.offset = Vec2(0.0f, -164.0f);
    style.size = Vec2(900.0f, 48.0f);
    style.color = kBoxColor;
    auto [root, box] = addOverlayBox(engine, "Toast", "Box", style);
    Toast& toast = root.add<Toast>();

    Object& text = engine.createObject("Line", &box);
    UiRect& textRect = text.add<UiRect>();
    textRect.anchors = {Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f)};
    textRect.size = Vec2(-24.0f, -8.0f);
    Text& line = text.add<Text>();
    line.fontSize = 20.0f;

    toast.box = &box;
    toast.line = &line;
    return toast;
}

} // namespace furrow
