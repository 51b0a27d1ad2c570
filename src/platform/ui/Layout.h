#pragma once
// Layout of the user interface. A canvas on the root of each UI tree scales a
// reference screen (1280x720) to the window; rects place every element inside
// its parent's rect by anchors, pivot, offset and size. Positions are window
// pixels with the origin at the top left and y growing downwards, the same
// way round as the draw list and the pointer events.

#include "platform/Describe.h"
#include "platform/Fields.h"

#include <vector>

namespace furrow {

class Engine;

// Where an element hangs in its parent: fractions of the parent's rect, (0, 0)
// its top-left corner, (1, 1) its bottom-right. Equal corners pin the element
// to one point; different ones stretch it between them.
struct Anchors {
    Vec2 min{0.5f};
    Vec2 max{0.5f};
};

// Scene data writes anchors as a name ("top-left", "bottom", "stretch", ...),
// a point [x, y] or a pair of corners [[x0, y0], [x1, y1]].
template <> struct FieldTraits<Anchors> {
    static constexpr bool refs = false;
    static void load(Anchors& a, const nlohmann::json& j, RefResolver&);
    static std::optional<ScalarValue> read(const Anchors&) { return std::nullopt; }
};

// The placement of a UI element. An element without one fills its parent.
class UiRect : public Component {
  public:
    Anchors anchors;
    Vec2 pivot{0.5f};  // the point of the element that offset places, 0..1 of its size
    Vec2 offset{0.0f}; // reference pixels from the anchor point to the pivot
    Vec2 size{100.0f}; // reference pixels; with stretched anchors, added to their span
    static void describe(ClassBuilder<UiRect>& c);
};

class Canvas : public Component {
  public:
    Vec2 referenceResolution{1280.0f, 720.0f};
    // 0 scales with the window's width, 1 with its height, between the two
    // a blend (on a log scale, so that 0.5 treats both alike).
    float match = 0.5f;
    // Scales so that the whole reference screen fits in the window, in place
    // of match: the canvas is never smaller than the reference screen, so a
    // layout that is clear at the reference size stays clear at every shape.
    bool expand = false;
    int sortOrder = 0;      // canvases with a higher order draw above
    bool navigation = true; // arrow keys move the focus between its buttons

    // Window pixels per reference pixel, times the player's UI scale.
    float scaleFor(Vec2 windowSize) const;

    static void describe(ClassBuilder<Canvas>& c);
};

struct ScreenRect {
    Vec2 min{0.0f}; // top-left corner, window pixels
    Vec2 max{0.0f}; // bottom-right corner

    Vec2 size() const { return max - min; }
    Vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// One active object of a UI tree, laid out.
struct UiElement {
    Object* object = nullptr;
    const Canvas* canvas = nullptr; // the canvas of its tree
    ScreenRect rect;
    Vec2 scale{1.0f}; // window pixels per reference pixel, with the objects' own scale
};

// The canvases at the roots of UI trees: enabled, on active objects and not
// inside another canvas, in hierarchy order. The search visits every object
// of the scene; the answer holds until the engine's structure changes.
std::vector<const Canvas*> findUiCanvases(const Engine& engine);

// Every active object under those canvases, back to front: canvases by sort
// order (hierarchy order among equals), hierarchy order within each. The
// pointers hold until objects change.
std::vector<UiElement> layoutUi(const std::vector<const Canvas*>& canvases, Vec2 windowSize);
// The same for the canvases found now.
std::vector<UiElement> layoutUi(const Engine& engine, Vec2 windowSize);

// Whether touches stop at this object: its image decides when it has one
// (drawn and taking touches), otherwise any control on it takes them.
bool takesTouches(const Object& object);

// The topmost element under the point that takes touches, or null.
const UiElement* hitTest(const std::vector<UiElement>& layout, Vec2 point);

// The object whose controls handle a touch on the element: the element itself
// or its nearest ancestor in the same tree with a button, pointer control or
// slider. Null when none has one: the touch stops on the UI unhandled.
Object* touchHandler(const UiElement& element);

} // namespace furrow
