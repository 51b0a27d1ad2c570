#pragma once
// A message box over every scene, built in code: a canvas sorted above the
// scenes' own, holding one rounded box that takes no touches, so the buttons
// under it still do. The store notice and the toast are made of one each;
// they fill the box, hide it and then keep the root across scenes (objects
// are added to a tree before it moves to the persistent scene).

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
    Object& root;
    Object& box; // the root's one child
};

OverlayBox addOverlayBox(Engine& engine, const std::string& rootName, const std::string& boxName,
                         const OverlayBoxStyle& style);

} // namespace furrow
