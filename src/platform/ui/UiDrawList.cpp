/*
 * Turns the laid-out UI elements into a flat list of shapes and texts for the renderer. Each
 * element adds up to three items in a fixed order, focus glow, image, text, and later items lie
 * over earlier ones. Colours are adjusted on the way for held and locked controls, and the
 * components themselves are left unchanged.
 */
#include "platform/Engine.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace furrow {

namespace {

// The looks of a control's image: darker while held, faded while untouchable.
constexpr float kHeldShade = 0.7f;
constexpr float kLockedShade = 0.78f;
constexpr float kLockedAlpha = 0.5f;
// The keyboard focus: a warm glow a few reference pixels around the button.
constexpr Vec4 kFocusColor{1.0f, 0.84f, 0.29f, 0.95f};
constexpr float kFocusMargin = 6.0f;

// The locked look is tested first and wins over the held one. A white image at alpha 0.9 comes out
// at 0.78 grey and alpha 0.45 when locked, or at 0.7 grey with its alpha kept when held.
Vec4 controlTint(const Object& o, Vec4 color) {
    const Button* b = o.get<Button>();
    if (b && b->enabled() && !b->interactable)
        return Vec4(Vec3(color) * kLockedShade, color.a * kLockedAlpha);
    const PointerControl* c = o.get<PointerControl>();
    bool held = (b && b->enabled() && b->held) || (c && c->enabled() && c->held);
    return held ? Vec4(Vec3(color) * kHeldShade, color.a) : color;
}

} // namespace

std::vector<UiDrawItem> collectUiDrawList(Engine& engine, Vec2 windowSize) {
    std::vector<UiDrawItem> items;
    UiSystem* ui = engine.system<UiSystem>();
    const Button* focus = ui ? ui->focused() : nullptr;
    // With a UI system its cached canvases are used, which spares a search through the objects on
    // every frame.
    const std::vector<UiElement> layout =
        ui ? layoutUi(ui->canvases(), windowSize) : layoutUi(engine, windowSize);
    for (const UiElement& e : layout) {
        const Object& o = *e.object;
        const Image* image = o.get<Image>();
        if (image && !image->enabled()) image = nullptr;
        const Text* text = o.get<Text>();
        if (text && (!text->enabled() || text->text.empty())) text = nullptr;

        // Pushed before the image so that it lies behind the button, with only the margin reaching
        // past its edges: at scale 1.5 that is 9 window pixels.
        if (focus && &focus->object() == &o) {
            UiDrawItem glow;
            Vec2 margin = kFocusMargin * e.scale;
            glow.min = e.rect.min - margin;
            glow.max = e.rect.max + margin;
            glow.color = kFocusColor;
            glow.shape = UiShape::Rounded;
            items.push_back(std::move(glow));
        }
        if (image) {
            Vec4 color = controlTint(o, image->color.rgba);
            // A fully clear image adds no item, yet its button can still be pressed, since touches
            // depend on raycastTarget and not on alpha.
            if (color.a > 0.0f) {
                UiDrawItem item;
                item.min = e.rect.min;
                item.max = e.rect.max;
                item.color = color;
                item.shape = image->shape;
                item.fillAmount = std::clamp(image->fillAmount, 0.0f, 1.0f);
                items.push_back(std::move(item));
            }
        }
        if (text && text->color.rgba.a > 0.0f) {
            UiDrawItem item;
            item.kind = UiDrawItem::Kind::Text;
            item.min = e.rect.min;
            item.max = e.rect.max;
            item.color = text->color.rgba;
            // The translated text goes out, though the test for empty text above looks at the
            // English.
            item.text = text->shown();
            item.fontSize = text->fontSize * e.scale.y;
            item.align = text->align;
            item.bold = text->bold;
            items.push_back(std::move(item));
        }
    }
    return items;
}

} // namespace furrow
