/*
 * Turns the scene's canvases into one flat list of rectangles in window pixels, and finds which
 * object a pointer position belongs to. For each canvas, a walk from parent to child computes
 * rectangles, each from its parent's rectangle and scale. The finished trees are then sorted by
 * canvas order and joined, so later entries lie on top. Hit testing reads that list backwards, and
 * the handler search climbs from the element found towards its canvas. Sliders add to the walk:
 * they override the anchors of their fill and handle with the current value.
 */
#include "platform/ui/Layout.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace furrow {

namespace {

struct NamedAnchors {
    const char* name;
    Anchors anchors;
};

// Each entry holds the min corner, then the max. "bottom-stretch" runs from (0, 1) to (1, 1): as
// wide as the parent, with a height that comes from the rect's size alone.
constexpr NamedAnchors kNamedAnchors[] = {
    {"top-left", {{0.0f, 0.0f}, {0.0f, 0.0f}}},
    {"top", {{0.5f, 0.0f}, {0.5f, 0.0f}}},
    {"top-right", {{1.0f, 0.0f}, {1.0f, 0.0f}}},
    {"left", {{0.0f, 0.5f}, {0.0f, 0.5f}}},
    {"center", {{0.5f, 0.5f}, {0.5f, 0.5f}}},
    {"right", {{1.0f, 0.5f}, {1.0f, 0.5f}}},
    {"bottom-left", {{0.0f, 1.0f}, {0.0f, 1.0f}}},
    {"bottom", {{0.5f, 1.0f}, {0.5f, 1.0f}}},
    {"bottom-right", {{1.0f, 1.0f}, {1.0f, 1.0f}}},
    {"stretch", {{0.0f, 0.0f}, {1.0f, 1.0f}}},
    {"top-stretch", {{0.0f, 0.0f}, {1.0f, 0.0f}}},
    {"bottom-stretch", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
    {"left-stretch", {{0.0f, 0.0f}, {0.0f, 1.0f}}},
    {"right-stretch", {{1.0f, 0.0f}, {1.0f, 1.0f}}},
};

// A slider's fill and handle follow its value along one axis.
struct ValueShown {
    const Object* object = nullptr;
    const Slider* slider = nullptr;
    bool isFill = false;
};

// Starts from the object's own anchors, or the full parent without a UiRect, then replaces them
// along the slider's axis; the other axis keeps its values. At 0.25 a horizontal fill spans x 0 to
// 0.25, while a vertical one spans y 0.75 to 1.
Anchors anchorsOf(const Object& o, const std::vector<ValueShown>& shown) {
    const UiRect* rect = o.get<UiRect>();
    Anchors a = rect ? rect->anchors : Anchors{Vec2(0.0f), Vec2(1.0f)};
    for (const ValueShown& s : shown) {
        if (s.object != &o) continue;
        float v = std::clamp(s.slider->normalizedValue(), 0.0f, 1.0f);
        int axis = s.slider->vertical ? 1 : 0;
        // Vertical sliders grow upwards, against the window's y.
        float at = s.slider->vertical ? 1.0f - v : v;
        if (s.isFill) {
            a.min[axis] = s.slider->vertical ? at : 0.0f;
            a.max[axis] = s.slider->vertical ? 1.0f : at;
        } else {
            a.min[axis] = a.max[axis] = at;
        }
    }
    return a;
}

// On one axis, with a parent from 0 to 1280, both anchors at 0.5, pivot 0.5, size 100, offset 10
// and scale 2: the pivot lands at 640 + 20 = 660, the size is 200, and the rect runs from 560 to
// 760.
ScreenRect place(const Object& o, const ScreenRect& parent, Vec2 scale,
                 const std::vector<ValueShown>& shown) {
    const UiRect* rect = o.get<UiRect>();
    Anchors a = anchorsOf(o, shown);
    Vec2 span = parent.size();
    Vec2 low = parent.min + a.min * span;
    Vec2 high = parent.min + a.max * span;
    Vec2 own = rect ? rect->size : Vec2(0.0f);
    Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
    Vec2 offset = rect ? rect->offset : Vec2(0.0f);
    // A negative size insets a stretched element. One larger than the span, such as -150 on 100
    // pixels at scale 1, collapses to zero instead of turning the rect inside out.
    Vec2 size = glm::max((high - low) + own * scale, Vec2(0.0f));
    // The pivot also picks the point within the anchor span, so with pivot 0.5 and no offset a
    // size of -20 leaves 10 on each side.
    Vec2 at = low + (high - low) * pivot + offset * scale;
    ScreenRect r;
    r.min = at - pivot * size;
    r.max = r.min + size;
    return r;
}

// Adds the object before its children, which puts children above their parent and later siblings
// above earlier ones. An inactive object drops its whole subtree.
void layTree(Object& o, const Canvas& canvas, const ScreenRect& parent, Vec2 parentScale,
             bool isRoot, std::vector<ValueShown>& shown, std::vector<UiElement>& out) {
    if (!o.activeInHierarchy()) return;
    // A canvas's own transform does not move its screen; below it, an
    // object's scale shrinks or grows it with everything inside.
    Vec2 scale = isRoot ? parentScale : parentScale * Vec2(o.localScale.x, o.localScale.y);
    // The root takes the given rect whole; a UiRect on the canvas object has no effect here.
    ScreenRect rect = isRoot ? parent : place(o, parent, scale, shown);
    out.push_back(UiElement{&o, &canvas, rect, scale});
    // Registered before the descent, so that a fill or handle below the slider finds its entry
    // when place() reaches it.
    if (const Slider* s = o.get<Slider>()) {
        if (const Object* fill = s->fillRect.get()) shown.push_back({fill, s, true});
        if (const Object* handle = s->handleRect.get()) shown.push_back({handle, s, false});
    }
    for (Object* child : o.children())
        layTree(*child, canvas, rect, scale, false, shown, out);
}

struct Tree {
    const Canvas* canvas = nullptr;
    std::vector<UiElement> elements;
};

// A canvas below another one is an ordinary element of the outer tree.
void findCanvases(Object& o, std::vector<const Canvas*>& out) {
    // The search stops at the first enabled canvas on each branch. A disabled canvas is passed
    // through, so an enabled one below it can become a root.
    if (!o.activeInHierarchy()) return;
    if (const Canvas* c = o.get<Canvas>(); c && c->enabled()) {
        out.push_back(c);
        return;
    }
    for (Object* child : o.children())
        findCanvases(*child, out);
}

bool hasControl(const Object& o) {
    auto on = [](const Component* c) { return c && c->enabled(); };
    return on(o.get<Button>()) || on(o.get<PointerControl>()) || on(o.get<Slider>());
}

} // namespace

void FieldTraits<Anchors>::load(Anchors& a, const nlohmann::json& j, RefResolver&) {
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        for (const NamedAnchors& n : kNamedAnchors)
            if (name == n.name) {
                a = n.anchors;
                return;
            }
        throw FieldError("unknown anchor \"" + name + "\"");
    }
    // Both array forms have two entries, so the type of the first tells them apart: [0.5, 1] is a
    // point, [[0, 0], [1, 0.5]] a pair of corners. The pair must be tested first, since the next
    // test accepts any array of two.
    if (j.is_array() && j.size() == 2 && j[0].is_array()) {
        a.min = detail::loadVec2(j[0]);
        a.max = detail::loadVec2(j[1]);
        return;
    }
    if (j.is_array() && j.size() == 2) {
        a.min = a.max = detail::loadVec2(j);
        return;
    }
    detail::typeError(j, "an anchor name, [x, y] or [[x0, y0], [x1, y1]]");
}

void UiRect::describe(ClassBuilder<UiRect>& c) {
    c.field("anchor", &UiRect::anchors)
        .field("pivot", &UiRect::pivot)
        .field("offset", &UiRect::offset)
        .field("size", &UiRect::size);
}

// For a 1280x720 reference in a 2560x720 window, the width ratio is 2 and the height ratio 1.
// Match 0.5 averages their logarithms, 1 and 0, giving 2^0.5, about 1.41; expand takes the smaller
// ratio, 1. Sizes of zero or less return 1 early, which keeps them out of the divisions and
// logarithms.
float Canvas::scaleFor(Vec2 window) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || window.x <= 0.0f ||
        window.y <= 0.0f)
        return 1.0f;
    // The setting is a percentage capped at 100, so it can shrink the interface but not enlarge
    // it. Without an engine it counts as 100.
    const float player = Engine::exists()
                             ? float(std::clamp(Engine::current().settings().values.uiScale,
                                                kSmallestUiScale, 100)) /
                                   100.0f
                             : 1.0f;
    if (expand)
        return player *
               std::min(window.x / referenceResolution.x, window.y / referenceResolution.y);
    float byWidth = std::log2(window.x / referenceResolution.x);
    float byHeight = std::log2(window.y / referenceResolution.y);
    float m = std::clamp(match, 0.0f, 1.0f);
    return player * std::exp2(byWidth + (byHeight - byWidth) * m);
}

void Canvas::describe(ClassBuilder<Canvas>& c) {
    c.field("referenceResolution", &Canvas::referenceResolution)
        .field("match", &Canvas::match)
        .field("expand", &Canvas::expand)
        .field("sortOrder", &Canvas::sortOrder)
        .field("navigation", &Canvas::navigation);
}

std::vector<const Canvas*> findUiCanvases(const Engine& engine) {
    std::vector<const Canvas*> canvases;
    for (Object* root : engine.allRoots())
        findCanvases(*root, canvases);
    return canvases;
}

std::vector<UiElement> layoutUi(const std::vector<const Canvas*>& canvases, Vec2 windowSize) {
    // Kept apart until sorted, so that a canvas moves with all its elements.
    std::vector<Tree> trees;
    for (const Canvas* c : canvases) {
        Tree tree;
        tree.canvas = c;
        // One list per canvas: a slider affects objects laid out in its own tree.
        std::vector<ValueShown> shown;
        layTree(c->object(), *c, ScreenRect{Vec2(0.0f), windowSize}, Vec2(c->scaleFor(windowSize)),
                true, shown, tree.elements);
        trees.push_back(std::move(tree));
    }
    // The stable sort keeps canvases of equal order in the sequence they were given.
    std::stable_sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) {
        return a.canvas->sortOrder < b.canvas->sortOrder;
    });
    std::vector<UiElement> out;
    for (Tree& t : trees)
        out.insert(out.end(), t.elements.begin(), t.elements.end());
    return out;
}

std::vector<UiElement> layoutUi(const Engine& engine, Vec2 windowSize) {
    return layoutUi(findUiCanvases(engine), windowSize);
}

bool takesTouches(const Object& o) {
    // An image overrules the controls beside it: a button whose image has raycastTarget off is not
    // hit itself.
    if (const Image* image = o.get<Image>()) return image->enabled() && image->raycastTarget;
    return hasControl(o);
}

// Walks from front to back. The result points into the given vector, so it lasts only while that
// vector is alive and unchanged.
const UiElement* hitTest(const std::vector<UiElement>& layout, Vec2 point) {
    for (auto it = layout.rbegin(); it != layout.rend(); ++it)
        if (it->rect.contains(point) && takesTouches(*it->object)) return &*it;
    return nullptr;
}

Object* touchHandler(const UiElement& element) {
    const Object* root = &element.canvas->object();
    for (Object* o = element.object; o; o = o->parent()) {
        // Tested before the root check, so a control on the canvas object itself can still handle
        // the touch.
        if (hasControl(*o)) return o;
        if (o == root) break;
    }
    return nullptr;
}

} // namespace furrow
