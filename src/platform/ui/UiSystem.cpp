#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace furrow {

namespace {

bool anyPressed(const Input& input, const char* key, const char* pad) {
    return input.keyPressed(key) || input.keyPressed(pad);
}

} // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    engine_.addSystem(*this);
}

UiSystem::~UiSystem() {
    engine_.removeSystem(*this);
}

const std::vector<const Canvas*>& UiSystem::canvases() {
    if (canvasesVersion_ != engine_.structureVersion()) {
        canvases_ = findUiCanvases(engine_);
        canvasesVersion_ = engine_.structureVersion();
    }
    return canvases_;
}

void UiSystem::relayout() {
    // What the last press switched on starts before the next event can reach it.
    engine_.runStarts();
    layout_ = layoutUi(canvases(), engine_.input().screenSize);
    stale_ = false;
}

void UiSystem::frameBegin() {
    // Laid out only when input needs it: most frames bring none.
    stale_ = true;
    auto fresh = [this] {
        if (stale_) relayout();
    };
    Input& input = engine_.input();
    for (const PointerEvent& event : input.pointerEvents()) {
        fresh();
        route(event);
    }
    // A screen that opened since the last look may bring a main button.
    if (focusVersion_ != engine_.structureVersion()) {
        fresh();
        focusOpenedDefault();
        focusVersion_ = engine_.structureVersion();
    }
    // A screen waiting for a key to bind takes every key.
    if (input.keysTaken) {
        layout_.clear();
        return;
    }
    struct Move {
        const char* key;
        const char* pad;
        Vec2 direction;
    };
    for (const Move& m :
         {Move{"up", "pad_dpup", Vec2(0, -1)}, Move{"down", "pad_dpdown", Vec2(0, 1)},
          Move{"left", "pad_dpleft", Vec2(-1, 0)}, Move{"right", "pad_dpright", Vec2(1, 0)}})
        if (anyPressed(input, m.key, m.pad)) {
            fresh();
            moveFocus(m.direction);
        }
    if (anyPressed(input, "enter", "pad_a")) {
        fresh();
        submit();
    }
    // The pause keys go back too: in a level the back button is the pause button.
    if (anyPressed(input, "escape", "pad_b") || input.actionPressed(actions::Pause)) {
        fresh();
        back();
    }
    // Objects may go before the next frame: keep nothing that points at them.
    layout_.clear();
}

void UiSystem::sceneUnloading(Scene&) {
    canvases_.clear();
    canvasesVersion_ = 0;
    presses_.clear();
    overUi_.clear();
    focus_ = nullptr;
    openedDefault_ = nullptr;
}

// ---------------------------------------------------------------- pointers

void UiSystem::route(const PointerEvent& event) {
    auto found = presses_.find(event.pointer);
    switch (event.kind) {
    case PointerEvent::Kind::Press: {
        // A press without a release before it (a lost window event) ends the old one.
        if (found != presses_.end()) {
            release(found->second, nullptr);
            presses_.erase(found);
        }
        focus_ = nullptr; // the pointer took over from the keys
        const UiElement* hit = hitTest(layout_, event.position);
        overUi_[event.pointer] = hit != nullptr;
        Object* handler = hit ? touchHandler(*hit) : nullptr;
        if (!handler) return;
        Press press;
        if (PointerControl* c = handler->get<PointerControl>(); c && c->enabled()) {
            press.control = c;
            c->pointerDown();
            stale_ = true;
        }
        if (Button* b = handler->get<Button>(); b && b->enabled() && b->respondsToTouch()) {
            press.button = b;
            b->held = true;
        }
        if (Slider* s = handler->get<Slider>(); s && s->enabled() && s->interactable) {
            press.slider = s;
            drag(*s, event.position);
        }
        presses_[event.pointer] = press;
        return;
    }
    case PointerEvent::Kind::Drag:
        if (found == presses_.end()) return;
        if (Slider* s = found->second.slider.get()) drag(*s, event.position);
        if (Button* b = found->second.button.get()) b->held = over(b->object(), event.position);
        return;
    case PointerEvent::Kind::Release:
        if (found == presses_.end()) return;
        release(found->second, &event);
        presses_.erase(found);
        return;
    }
}

void UiSystem::release(Press& press, const PointerEvent* event) {
    if (PointerControl* c = press.control.get()) {
        c->pointerUp();
        stale_ = true;
    }
    if (Button* b = press.button.get()) {
        b->held = false;
        if (event && over(b->object(), event->position) && b->press()) stale_ = true;
    }
}

bool UiSystem::over(const Object& handler, Vec2 point) const {
    const UiElement* hit = hitTest(layout_, point);
    return hit && touchHandler(*hit) == &handler;
}

void UiSystem::drag(Slider& slider, Vec2 point) const {
    // The track is the area the fill or handle moves in; without them, the slider.
    const Object* track = &slider.object();
    if (const Object* h = slider.handleRect.get(); h && h->parent())
        track = h->parent();
    else if (const Object* f = slider.fillRect.get(); f && f->parent())
        track = f->parent();
    const UiElement* e = elementOf(track);
    if (!e) return;
    Vec2 size = e->rect.size();
    float along = slider.vertical ? (size.y > 0.0f ? (e->rect.max.y - point.y) / size.y : 0.0f)
                                  : (size.x > 0.0f ? (point.x - e->rect.min.x) / size.x : 0.0f);
    along = std::clamp(along, 0.0f, 1.0f);
    slider.setValue(slider.minValue + (slider.maxValue - slider.minValue) * along);
}

const UiElement* UiSystem::elementOf(const Object* object) const {
    for (const UiElement& e : layout_)
        if (e.object == object) return &e;
    return nullptr;
}

bool UiSystem::pointerOverUi(int pointer) const {
    auto it = overUi_.find(pointer);
    return it != overUi_.end() && it->second;
}

bool UiSystem::uiAt(Vec2 point) {
    const std::vector<UiElement> layout = layoutUi(canvases(), engine_.input().screenSize);
    return std::any_of(layout.begin(), layout.end(), [&](const UiElement& e) {
        return takesTouches(*e.object) && e.rect.contains(point);
    });
}

// ---------------------------------------------------------------- keys

Button* UiSystem::focused() const {
    Button* b = focus_.get();
    return b && b->respondsToTouch() ? b : nullptr;
}

bool UiSystem::reachable(const Button& button) const {
    if (!button.respondsToTouch()) return false;
    const UiElement* e = elementOf(&button.object());
    if (!e) return false;
    const UiElement* hit = hitTest(layout_, e->rect.centre());
    return hit && touchHandler(*hit) == &button.object();
}

std::vector<const UiElement*> UiSystem::reachableButtons(bool navigationOnly) const {
    std::vector<const UiElement*> out;
    for (const UiElement& e : layout_) {
        if (navigationOnly && !e.canvas->navigation) continue;
        const Button* b = e.object->get<Button>();
        if (b && b->enabled() && reachable(*b)) out.push_back(&e);
    }
    return out;
}

void UiSystem::focusOpenedDefault() {
    Button* top = nullptr;
    for (const UiElement* e : reachableButtons(true))
        if (Button* b = e->object->get<Button>(); b->isDefault) top = b;
    // Only a change of screen moves the focus: a pointer that took it away,
    // or arrows that moved it on, keep it where they left it.
    if (top == openedDefault_.get()) return;
    openedDefault_ = top;
    if (top) focus_ = top;
}

void UiSystem::moveFocus(Vec2 direction) {
    std::vector<const UiElement*> buttons = reachableButtons(true);
    if (buttons.empty()) return;
    Button* current = focus_.get();
    const UiElement* from = nullptr;
    for (const UiElement* e : buttons)
        if (current && e->object == &current->object()) from = e;
    if (!from) {
        // The first key press shows the focus: on the default button, else
        // on the one nearest the top-left corner.
        const UiElement* pick = nullptr;
        for (const UiElement* e : buttons)
            if (e->object->get<Button>()->isDefault) pick = e;
        if (!pick)
            pick = *std::min_element(buttons.begin(), buttons.end(),
                                     [](const UiElement* a, const UiElement* b) {
                                         Vec2 ca = a->rect.centre(), cb = b->rect.centre();
                                         return ca.y != cb.y ? ca.y < cb.y : ca.x < cb.x;
                                     });
        focus_ = pick->object->get<Button>();
        return;
    }
    // The nearest button that way, counting sideways distance double so that
    // the focus keeps to its row or column.
    const Vec2 at = from->rect.centre();
    const UiElement* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const UiElement* e : buttons) {
        if (e == from) continue;
        Vec2 d = e->rect.centre() - at;
        float along = d.x * direction.x + d.y * direction.y;
        if (along <= 0.5f) continue;
        float across = std::abs(d.x * direction.y - d.y * direction.x);
        float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = e;
        }
    }
    if (best) focus_ = best->object->get<Button>();
}

void UiSystem::submit() {
    if (Button* b = focus_.get(); b && reachable(*b)) {
        if (b->press()) stale_ = true;
        return;
    }
    std::vector<const UiElement*> buttons = reachableButtons(false);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        Button* b = (*it)->object->get<Button>();
        if (!b->isDefault) continue;
        if (b->press()) stale_ = true;
        return;
    }
}

void UiSystem::back() {
    std::vector<const UiElement*> buttons = reachableButtons(false);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        Button* b = (*it)->object->get<Button>();
        if (!b->isBack) continue;
        if (b->press()) stale_ = true;
        return;
    }
}

bool pointerOverUi(int pointer) {
    if (!Engine::exists()) return false;
    const UiSystem* ui = Engine::current().system<UiSystem>();
    return ui && ui->pointerOverUi(pointer);
}

} // namespace furrow
