#pragma once
// What the user interface shows this frame, laid out in window pixels: the
// link between UI layout (which knows the components) and the renderer
// (which knows GL).

#include "platform/Math.h"

#include <string>
#include <vector>

namespace furrow {

class Engine;

struct UiDrawItem {
    enum class Kind { Shape, Text };
    Kind kind = Kind::Shape;
    Vec2 min{0.0f};             // top-left corner, window pixels (origin top-left)
    Vec2 max{0.0f};             // bottom-right corner
    Vec4 color{1.0f};           // straight alpha
    std::string shape = "rect"; // "rect", "rounded", "circle" or an icon name
    float fillAmount = 1.0f;    // shapes: fraction drawn, from the left
    std::string text;           // texts: UTF-8
    float fontSize = 32.0f;     // texts: pixel height
    std::string align = "center";
    bool bold = false;
};

// Everything the active UI shows for a window of that size, back to front.
std::vector<UiDrawItem> collectUiDrawList(Engine& engine, Vec2 windowSize);

} // namespace furrow
