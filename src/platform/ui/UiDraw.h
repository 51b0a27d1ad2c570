#pragma once
// What the user interface shows this frame, laid out in window pixels: the
// link between UI layout (which knows the components) and the renderer
// (which knows GL).

#include "platform/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

class Engine;
template <class E> struct EnumNames;

enum class TextAlign : std::uint8_t { Left, Center, Right };
template <> struct EnumNames<TextAlign> {
    static constexpr std::string_view names[] = {"left", "center", "right"};
};

// The plain shapes, then the built-in icons. Data names them; the names are
// read once at load, so a frame compares no texts.
enum class UiShape : std::uint8_t {
    Rect,
    Rounded,
    Circle,
    Pause,
    Play,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    Lock,
    SoundOn,
    SoundOff,
    Coin,
    Star,
    SteerLeft,
    SteerRight,
    Pedal,
    Brake,
    Camera,
    Check,
    Cross,
    Home,
    Restart,
    Settings,
};
template <> struct EnumNames<UiShape> {
    static constexpr std::string_view names[] = {
        "rect",        "rounded",  "circle",     "pause",       "play",     "arrow_left",
        "arrow_right", "arrow_up", "arrow_down", "lock",        "sound_on", "sound_off",
        "coin",        "star",     "steer_left", "steer_right", "pedal",    "brake",
        "camera",      "check",    "cross",      "home",        "restart",  "settings"};
};

struct UiDrawItem {
    enum class Kind { Shape, Text };
    Kind kind = Kind::Shape;
    Vec2 min{0.0f};   // top-left corner, window pixels (origin top-left)
    Vec2 max{0.0f};   // bottom-right corner
    Vec4 color{1.0f}; // straight alpha
    UiShape shape = UiShape::Rect;
    float fillAmount = 1.0f; // shapes: fraction drawn, from the left
    std::string text;        // texts: UTF-8
    float fontSize = 32.0f;  // texts: pixel height
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

// Everything the active UI shows for a window of that size, back to front.
std::vector<UiDrawItem> collectUiDrawList(Engine& engine, Vec2 windowSize);

} // namespace furrow
