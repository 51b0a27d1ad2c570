#pragma once
// Input routing for the user interface, first thing in every frame: the
// frame's pointer events reach the topmost element under the pointer, and
// the keyboard and gamepad move a focus between buttons and press them.
//
// Pointers: a press goes to the element on top that takes touches, and from
// there to the nearest object with a control. A pointer control gets
// pointerDown() on the press and pointerUp() on the release; a button is held
// (the pressed look) while the pointer stays on it and clicks on a release
// over it; a slider's value follows the pointer along its track.
//
// Keys (a gamepad's d-pad and A/B buttons feed the "pad_" names):
//   "up" "down" "left" "right", "pad_dpup" ... move the focus to the nearest button that way
//   "enter", "pad_a"                          press the focused button, else the default one
//   "escape", "pad_b"                         press the topmost back button
// A screen or panel that opens with a default button gives it the focus, so
// its main button shows the focus ring and Enter presses it at once.
// Only buttons a touch could reach now take part: active, touchable and not
// covered by another element that takes touches (a panel over a screen).

#include "platform/Engine.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"

#include <map>
#include <vector>

namespace furrow {

class UiSystem : public System {
  public:
    // Joins the engine's systems while it lives.
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void frameBegin() override;
    void sceneUnloading(Scene& scene) override;

    // Whether the pointer's latest press landed on the UI; it stays so through
    // that press's drags and its release, so world controls can ignore them.
    bool pointerOverUi(int pointer) const;
    // Whether an element that takes touches lies under a window point, as the
    // UI lies now.
    bool uiAt(Vec2 windowPoint);

    // The canvases of the UI trees, searched again only when the engine's
    // structure has changed since: the search visits every object.
    const std::vector<const Canvas*>& canvases();

    // The button with the keyboard focus (shown in the draw list), or null.
    Button* focused() const;

  private:
    // What one pointer holds down.
    struct Press {
        Handle<Button> button;
        Handle<PointerControl> control;
        Handle<Slider> slider;
    };

    void relayout();
    void route(const PointerEvent& event);
    void release(Press& press, const PointerEvent* event);
    bool over(const Object& handler, Vec2 point) const;
    void drag(Slider& slider, Vec2 point) const;
    const UiElement* elementOf(const Object* object) const;
    bool reachable(const Button& button) const;
    std::vector<const UiElement*> reachableButtons(bool navigationOnly) const;
    void focusOpenedDefault();
    void moveFocus(Vec2 direction);
    void submit();
    void back();

    Engine& engine_;
    std::vector<const Canvas*> canvases_;
    std::uint64_t canvasesVersion_ = 0; // the engine's structure they were found in
    std::vector<UiElement> layout_;     // valid during frameBegin only
    std::map<int, Press> presses_;
    std::map<int, bool> overUi_;
    Handle<Button> focus_;
    Handle<Button> openedDefault_;   // the topmost default button when the focus last went to it
    std::uint64_t focusVersion_ = 0; // the engine's structure that openedDefault_ was found in
    bool stale_ = false;             // a binding ran: screens may have changed
};

// The current engine's UI system's answer, false without one.
bool pointerOverUi(int pointer);

} // namespace furrow
