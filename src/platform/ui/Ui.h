#pragma once
// User-interface components. They hold what the game reads and writes
// (texts, images, buttons, sliders); drawing and layout build on them.

#include "platform/Binding.h"
#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Fields.h"
#include "platform/ui/UiDraw.h"

#include <string>
#include <string_view>
#include <vector>

namespace furrow {

class Registry;

class Text : public Component {
  public:
    std::string text;       // what is shown, in English
    float fontSize = 32.0f; // in reference pixels
    Color color{Vec4(1.0f)};
    TextAlign align = TextAlign::Center;
    bool bold = false;

    // Shows a pattern ("{} of {}") filled with the values: text becomes the
    // English, and the player reads the pattern's translation filled in.
    void show(std::string_view pattern, std::vector<std::string> values);
    // The text in the current language, looked up again only when the text
    // or the language changed.
    const std::string& shown() const;

    static void describe(ClassBuilder<Text>& c);

  private:
    std::string pattern_; // set by show() ...
    std::string filled_;  // ... for this English text
    std::vector<std::string> values_;
    mutable std::string shown_;
    mutable std::string shownFor_;
    mutable int shownGeneration_ = -1;
};

class Image : public Component {
  public:
    Color color{Vec4(1.0f)};
    UiShape shape = UiShape::Rect;
    float fillAmount = 1.0f;   // 0..1, how much of the shape is drawn
    bool raycastTarget = true; // whether touches reach this image

    void setFillAmount(float amount);

    static void describe(ClassBuilder<Image>& c);
};

class Button : public Component {
  public:
    bool interactable = true; // the touchable flag
    Binding onClick;
    bool isDefault = false; // Enter presses it when no button has the focus
    bool isBack = false;    // Escape presses it (the screen's back or cancel button)

    // Whether a touch on this object would press the button now.
    bool respondsToTouch() const;
    // Presses it as a player would; false when it does not respond.
    bool press();
    // Set while a pointer holds the button down (the pressed look).
    bool held = false;

    static void describe(ClassBuilder<Button>& c);
};

class Slider : public Component {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Binding onValueChanged;
    bool interactable = true; // whether a pointer may drag it
    bool vertical = false;    // bottom to top instead of left to right
    // Children that show the value: the fill spans the track up to it, the
    // handle sits at it. Either may be empty.
    Handle<Object> fillRect;
    Handle<Object> handleRect;

    float value() const { return value_; }
    // Clamps into the range (and rounds with wholeNumbers).
    void setValue(float v);
    // The value as a fraction of the range, 0..1.
    float normalizedValue() const;

    static void describe(ClassBuilder<Slider>& c);

  private:
    float clamped(float v) const;
    // The value the scene sets; taken without calling onValueChanged.
    void awake() override { value_ = clamped(initial_); }

    float value_ = 0.0f;
    float initial_ = 0.0f;
};

// Pointer-down and pointer-up bindings of an overlay control (pedals,
// steering buttons): called when a pointer goes down on it and comes up.
class PointerControl : public Component {
  public:
    Binding onDown;
    Binding onUp;
    bool held = false;

    void pointerDown();
    void pointerUp();
    bool respondsToTouch() const;

    static void describe(ClassBuilder<PointerControl>& c);
};

void registerUiComponents(Registry& registry);

} // namespace furrow
