/*
 * Implements the state and behaviour of the UI components, while layout, drawing and the routing
 * of input happen elsewhere. Input code calls press(), setValue(), pointerDown() and pointerUp(),
 * which check or adjust the request, update the component and then call its binding with the
 * owning object. The describe() functions tie field names to members, and registerUiComponents()
 * enters the types in the registry.
 */
#include "platform/ui/Ui.h"

#include "platform/Language.h"
#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace furrow {

void Text::describe(ClassBuilder<Text>& c) {
    c.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("align", &Text::align)
        .field("bold", &Text::bold);
}

void Text::show(std::string_view pattern, std::vector<std::string> values) {
    pattern_ = pattern;
    values_ = std::move(values);
    // filled_ keeps a copy of the English, so shown() can tell whether text was assigned directly
    // afterwards.
    text = filled_ = fillPattern(pattern_, values_);
}

const std::string& Text::shown() const {
    if (shownGeneration_ == languageGeneration() && shownFor_ == text) return shown_;
    shownGeneration_ = languageGeneration();
    shownFor_ = text;
    // A text set directly since the last show() no longer follows the pattern.
    if (!pattern_.empty() && text == filled_)
        shown_ = fillPattern(translate(pattern_), values_);
    else
        shown_ = translate(text);
    return shown_;
}

// Limits the amount to 0..1, but the field is public, so the draw list clamps it again.
void Image::setFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::describe(ClassBuilder<Image>& c) {
    c.field("color", &Image::color)
        .field("shape", &Image::shape)
        .field("fillAmount", &Image::fillAmount)
        .field("raycastTarget", &Image::raycastTarget);
}

namespace {
// Touches reach an object when it is active and its image (if any) takes
// them; an image that is not drawn takes none.
bool touchReaches(const Component& c) {
    if (!c.isActiveAndEnabled()) return false;
    const Image* image = c.object().get<Image>();
    return !image || (image->enabled() && image->raycastTarget);
}
} // namespace

bool Button::respondsToTouch() const {
    return interactable && touchReaches(*this);
}

// Checks the button again at the moment of the press, so a caller may try any button and learn
// from the result whether onClick ran. Without an audio system the press is merely silent.
bool Button::press() {
    if (!respondsToTouch()) return false;
    if (AudioSystem* audio = currentAudio()) audio->playOneShot("click");
    onClick.call(object());
    return true;
}

void Button::describe(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("isDefault", &Button::isDefault)
        .field("isBack", &Button::isBack);
}

float Slider::clamped(float v) const {
    // Sorting the ends lets a slider run backwards, as std::clamp needs the lower bound first:
    // minValue 10 and maxValue 0 give 0 and 10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    v = clamped(v);
    // Compared after clamping, so on a 0..1 slider setting 1.2 and then 1.5 calls the binding once
    // at most.
    if (v == value_) return;
    value_ = v;
    // An inactive slider still takes the new value; only the call is left out.
    if (onValueChanged.bound() && isActiveAndEnabled()) onValueChanged.call(object());
}

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of dividing by zero. A reversed one works too: from 10 to 0,
    // value 4 gives -6 / -10 = 0.6.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

// "value" goes to initial_, which awake() clamps into value_, so the range may be read before or
// after it.
void Slider::describe(ClassBuilder<Slider>& c) {
    c.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::initial_)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("interactable", &Slider::interactable)
        .field("vertical", &Slider::vertical)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect);
}

bool PointerControl::respondsToTouch() const {
    return touchReaches(*this);
}

void PointerControl::pointerDown() {
    if (!respondsToTouch()) return;
    held = true;
    onDown.call(object());
}

void PointerControl::pointerUp() {
    // Asks for held, not respondsToTouch(): a control switched off while pressed still gets its
    // onUp, and no onUp comes without a press.
    if (!held) return;
    held = false;
    onUp.call(object());
}

void PointerControl::describe(ClassBuilder<PointerControl>& c) {
    c.field("onDown", &PointerControl::onDown).field("onUp", &PointerControl::onUp);
}

void registerUiComponents(Registry& registry) {
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<Button>("Button");
    registry.add<Slider>("Slider");
    registry.add<PointerControl>("PointerControl");
    // UiRect goes by "Rect" here; the other names match their classes.
    registry.add<UiRect>("Rect");
    registry.add<Canvas>("Canvas");
}

} // namespace furrow
