#pragma once
// A message box over every scene, built in code: a canvas in the engine's
// persistent scene, sorted above the scenes' own, holding one rounded box
// that starts hidden and takes no touches, so the buttons under it still do.
// The store notice and the toast are made of one each.

#include "platform/Math.h"

#include <string>

namespace furrow {

class Engine;
class Object;

struct OverlayBoxStyle {
    int sortOrder = 0;
    Vec2 anchor{0.5f}; // of the box on the screen, also its pivot
    Vec2 offset{0.0f}; // reference pixels from the anchor
    Vec2 size{100.0f}; // reference pixels
    Vec4 color{1.0f};
};

struct OverlayBox {
    Object& root; // kept across scenes
    Object& box;  // the root's child, hidden
};

OverlayBox addOverlayBox(Engine& engine, const std::string& rootName, const std::string& boxName,
                         const OverlayBoxStyle& style);

} // namespace furrow
