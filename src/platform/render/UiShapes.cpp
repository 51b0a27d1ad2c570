/*
 * Turns a shape and its rectangle into primitives appended to the caller's list. appendShape drops
 * what can't be seen and sets up a pen at the rectangle's centre: plain shapes become one box,
 * while icons run a small drawing function found through a table indexed by the shape. Those
 * functions work in unit coordinates, which the pen turns into pixels and flips for icons that
 * mirror another. Later primitives lie over earlier ones, so the order of calls within an icon
 * matters.
 */
#include "platform/render/UiShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace furrow {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Draws an icon in a square of unit coordinates (-1..1, y down) centred in
// the item's rectangle. shade darkens a detail against the icon's colour.
struct IconPen {
    std::vector<UiPrimitive>& out;
    Vec2 centre;
    float unit; // pixels per icon unit
    Vec4 color;
    float mirror = 1.0f; // -1 draws the icon flipped left to right

    Vec4 shaded(float shade) const { return Vec4(Vec3(color) * shade, color.a); }
    Vec2 flip(Vec2 u) const { return Vec2(u.x * mirror, u.y); }
    Vec2 at(Vec2 u) const { return centre + flip(u) * unit; }

    // The covering quad must hold the turned box: a half size of 10 by 2 pixels at a right angle
    // needs 2 by 10. The extra pixel leaves room for the soft edge.
    void box(Vec2 c, Vec2 half, float radius, float angle = 0.0f, float shade = 1.0f) {
        UiPrimitive p;
        p.kind = UiPrimitive::Kind::Box;
        p.center = at(c);
        float cs = std::abs(std::cos(angle)), sn = std::abs(std::sin(angle));
        Vec2 h = half * unit;
        p.extent = Vec2(h.x * cs + h.y * sn, h.x * sn + h.y * cs) + 1.0f;
        p.color = shaded(shade);
        p.p = {h.x, h.y, radius * unit, angle * mirror, 0, 0, 0, 0};
        out.push_back(p);
    }
    // A bar from a to b with rounded ends.
    void stroke(Vec2 a, Vec2 b, float thickness, float shade = 1.0f) {
        Vec2 d = b - a;
        float angle = std::atan2(d.y, d.x);
        // Half a thickness is added at each end, so the round caps are centred on a and b. The
        // first stroke of check is 0.59 long and 0.24 thick, which gives a half length of 0.30 +
        // 0.12 = 0.42.
        box(0.5f * (a + b), Vec2(0.5f * glm::length(d) + 0.5f * thickness, 0.5f * thickness),
            0.5f * thickness, angle, shade);
    }
    void arc(Vec2 c, float radius, float thickness, float halfOpening, float direction,
             float shade = 1.0f) {
        UiPrimitive p;
        p.kind = UiPrimitive::Kind::Arc;
        p.center = at(c);
        p.extent = Vec2((radius + 0.5f * thickness) * unit + 1.0f);
        p.color = shaded(shade);
        p.p = {radius * unit, thickness * unit, halfOpening, direction * mirror, 0, 0, 0, 0};
        out.push_back(p);
    }
    void disc(Vec2 c, float radius, float shade = 1.0f) { arc(c, radius, 0.0f, kPi, 0.0f, shade); }
    // Takes at most four corners, which is what the eight numbers in p hold. They are stored
    // relative to the middle of their bounding box: play spans x from -0.5 to 0.75, so its middle
    // is 0.125 and its first corner is kept as (-0.625, -0.7) times unit.
    void polygon(std::initializer_list<Vec2> corners, float shade = 1.0f) {
        UiPrimitive p;
        p.kind = UiPrimitive::Kind::Polygon;
        Vec2 lo(1e9f), hi(-1e9f);
        for (Vec2 c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        Vec2 mid = 0.5f * (lo + hi);
        p.center = at(mid);
        p.extent = 0.5f * (hi - lo) * unit + 1.0f;
        p.color = shaded(shade);
        std::size_t i = 0;
        Vec2 last(0.0f);
        for (Vec2 c : corners) {
            // The middle went through flip in at(), so each offset must be flipped too, or the
            // corners would land on the wrong side of it. Mirroring also reverses their winding.
            last = flip(c - mid) * unit;
            p.p[i++] = last.x;
            p.p[i++] = last.y;
        }
        // A triangle fills six of the eight numbers; repeating its last corner adds an edge of no
        // length, where leftover zeros would add a corner at the centre.
        for (; i < 8; i += 2) {
            p.p[i] = last.x;
            p.p[i + 1] = last.y;
        }
        out.push_back(p);
    }
    void star(Vec2 c, float outer, float inner, int points, float shade = 1.0f) {
        UiPrimitive p;
        p.kind = UiPrimitive::Kind::Star;
        p.center = at(c);
        p.extent = Vec2(outer * unit + 1.0f);
        p.color = shaded(shade);
        p.p = {outer * unit, inner * unit, float(points), 0, 0, 0, 0, 0};
        out.push_back(p);
    }
    // An arrowhead at a point of a circle, pointing along the circle.
    // angle: clockwise from up; turn: +1 clockwise, -1 counter-clockwise.
    void arcArrow(Vec2 c, float radius, float angle, float turn, float size) {
        Vec2 radial(std::sin(angle), -std::cos(angle));
        Vec2 along = Vec2(std::cos(angle), std::sin(angle)) * turn;
        Vec2 base = c + radial * radius;
        polygon({base + radial * size, base + along * size * 1.1f, base - radial * size});
    }
};

using IconFn = void (*)(IconPen&);

// Shared by the two sound icons and kept left of x = -0.12, which leaves the right side for waves
// or a cross. The box reaches to -0.48 and the cone starts at -0.52, so no gap shows.
void speaker(IconPen& d) {
    d.box({-0.62f, 0.0f}, {0.14f, 0.24f}, 0.04f);
    d.polygon({{-0.52f, -0.24f}, {-0.12f, -0.62f}, {-0.12f, 0.62f}, {-0.52f, 0.24f}});
}

// Either draw is set or mirrorOf names an entry that has draw set: appendShape follows the name
// just one step.
struct Icon {
    std::string_view name;
    IconFn draw;
    std::string_view mirrorOf; // drawn as that icon flipped left to right
};

// Names must match those of UiShape to be found by iconOf; a shape without an entry here is drawn
// as a plain box.
const Icon kIcons[] = {
    {"pause",
     [](IconPen& d) {
         d.box({-0.34f, 0.0f}, {0.16f, 0.64f}, 0.07f);
         d.box({0.34f, 0.0f}, {0.16f, 0.64f}, 0.07f);
     },
     ""},
    {"play",
     [](IconPen& d) {
         d.polygon({{-0.5f, -0.7f}, {0.75f, 0.0f}, {-0.5f, 0.7f}});
     },
     ""},
    {"arrow_left",
     [](IconPen& d) {
         d.polygon({{-0.85f, 0.0f}, {-0.1f, -0.68f}, {-0.1f, 0.68f}});
         d.box({0.3f, 0.0f}, {0.5f, 0.2f}, 0.06f);
     },
     ""},
    {"arrow_right", nullptr, "arrow_left"},
    {"arrow_up",
     [](IconPen& d) {
         d.polygon({{0.0f, -0.85f}, {0.68f, -0.1f}, {-0.68f, -0.1f}});
         d.box({0.0f, 0.3f}, {0.2f, 0.5f}, 0.06f);
     },
     ""},
    {"arrow_down",
     [](IconPen& d) {
         d.polygon({{0.0f, 0.85f}, {-0.68f, 0.1f}, {0.68f, 0.1f}});
         d.box({0.0f, -0.3f}, {0.2f, 0.5f}, 0.06f);
     },
     ""},
    {"lock",
     [](IconPen& d) {
         d.arc({0.0f, -0.22f}, 0.36f, 0.16f, kPi / 2.0f, 0.0f);
         d.box({-0.36f, -0.04f}, {0.08f, 0.2f}, 0.0f);
         d.box({0.36f, -0.04f}, {0.08f, 0.2f}, 0.0f);
         d.box({0.0f, 0.4f}, {0.62f, 0.45f}, 0.12f);
         d.disc({0.0f, 0.3f}, 0.13f, 0.5f);
         d.box({0.0f, 0.47f}, {0.05f, 0.14f}, 0.03f, 0.0f, 0.5f);
     },
     ""},
    {"sound_on",
     [](IconPen& d) {
         speaker(d);
         d.arc({-0.12f, 0.0f}, 0.4f, 0.13f, 0.8f, kPi / 2.0f);
         d.arc({-0.12f, 0.0f}, 0.72f, 0.13f, 0.8f, kPi / 2.0f);
     },
     ""},
    {"sound_off",
     [](IconPen& d) {
         speaker(d);
         d.stroke({0.2f, -0.3f}, {0.8f, 0.3f}, 0.15f);
         d.stroke({0.2f, 0.3f}, {0.8f, -0.3f}, 0.15f);
     },
     ""},
    {"coin",
     [](IconPen& d) {
         d.disc({0.0f, 0.0f}, 0.95f);
         d.arc({0.0f, 0.0f}, 0.7f, 0.1f, kPi, 0.0f, 0.78f);
         d.star({0.0f, 0.0f}, 0.4f, 0.18f, 5, 0.78f);
     },
     ""},
    {"star",
     [](IconPen& d) {
         d.star({0.0f, 0.06f}, 0.94f, 0.4f, 5);
     },
     ""},
    {"steer_left",
     [](IconPen& d) {
         const float r = 0.58f, open = 1.15f;
         d.arc({0.0f, 0.22f}, r, 0.22f, open, 0.0f);
         d.arcArrow({0.0f, 0.22f}, r, -open, -1.0f, 0.32f);
     },
     ""},
    {"steer_right", nullptr, "steer_left"},
    {"pedal",
     [](IconPen& d) {
         d.box({0.0f, 0.0f}, {0.46f, 0.86f}, 0.14f);
         for (float y : {-0.48f, -0.16f, 0.16f, 0.48f})
             d.box({0.0f, y}, {0.3f, 0.05f}, 0.04f, 0.0f, 0.6f);
     },
     ""},
    {"brake",
     [](IconPen& d) {
         d.box({0.0f, 0.0f}, {0.82f, 0.56f}, 0.14f);
         for (float y : {-0.26f, 0.0f, 0.26f})
             d.box({0.0f, y}, {0.62f, 0.05f}, 0.04f, 0.0f, 0.6f);
     },
     ""},
    {"camera",
     [](IconPen& d) {
         d.box({-0.36f, -0.46f}, {0.22f, 0.14f}, 0.05f);
         d.box({0.0f, 0.12f}, {0.86f, 0.54f}, 0.14f);
         d.arc({0.0f, 0.12f}, 0.32f, 0.12f, kPi, 0.0f, 0.55f);
         d.disc({0.0f, 0.12f}, 0.14f, 0.75f);
     },
     ""},
    {"check",
     [](IconPen& d) {
         d.stroke({-0.6f, 0.05f}, {-0.18f, 0.47f}, 0.24f);
         d.stroke({-0.18f, 0.47f}, {0.66f, -0.45f}, 0.24f);
     },
     ""},
    {"cross",
     [](IconPen& d) {
         d.stroke({-0.6f, -0.6f}, {0.6f, 0.6f}, 0.24f);
         d.stroke({0.6f, -0.6f}, {-0.6f, 0.6f}, 0.24f);
     },
     ""},
    {"home",
     [](IconPen& d) {
         d.polygon({{-0.9f, -0.02f}, {0.0f, -0.88f}, {0.9f, -0.02f}});
         d.box({0.0f, 0.42f}, {0.6f, 0.46f}, 0.05f);
         d.box({0.0f, 0.58f}, {0.17f, 0.3f}, 0.04f, 0.0f, 0.55f);
     },
     ""},
    {"restart",
     [](IconPen& d) {
         // The arc is centred on down, so its gap, about 0.69 radians to either side, is at the
         // top. The arrowhead sits at pi - 2.45 = 0.69, right of the gap, and points back into it.
         const float open = 2.45f;
         d.arc({0.0f, 0.05f}, 0.62f, 0.22f, open, kPi);
         d.arcArrow({0.0f, 0.05f}, 0.62f, kPi - open, -1.0f, 0.34f);
     },
     ""},
    {"settings",
     [](IconPen& d) {
         // Teeth stand at steps of 45 degrees, each turned to point outwards: i = 2 puts one at
         // (0.72, 0) with a quarter turn. They reach in to 0.55 and the ring out to 0.67, so they
         // join.
         for (int i = 0; i < 8; ++i) {
             float a = float(i) * kPi / 4.0f;
             d.box({0.72f * std::sin(a), -0.72f * std::cos(a)}, {0.15f, 0.17f}, 0.04f, a);
         }
         d.arc({0.0f, 0.0f}, 0.5f, 0.34f, kPi, 0.0f);
     },
     ""},
};

const Icon* findIcon(std::string_view name) {
    for (const Icon& icon : kIcons)
        if (icon.name == name) return &icon;
    return nullptr;
}

// The drawing of each shape that is an icon, found by name once.
const Icon* iconOf(UiShape shape) {
    // Built on the first call and then indexed by the enum's value, so the names must stand in
    // value order from 0 without gaps. Plain shapes keep a null entry.
    static const auto table = [] {
        constexpr std::size_t n = std::size(EnumNames<UiShape>::names);
        std::array<const Icon*, n> t{};
        for (std::size_t i = 0; i < n; ++i)
            t[i] = findIcon(EnumNames<UiShape>::names[i]);
        return t;
    }();
    return table[std::size_t(shape)];
}

} // namespace

const std::vector<std::string_view>& iconNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Icon& icon : kIcons)
            out.push_back(icon.name);
        return out;
    }();
    return names;
}

void appendShape(std::vector<UiPrimitive>& out, UiShape shape, Vec2 min, Vec2 max, Vec4 color) {
    // A rectangle with min beyond max comes out with size 0 and, like an invisible colour, adds
    // nothing.
    Vec2 size = glm::max(max - min, Vec2(0.0f));
    Vec2 centre = 0.5f * (min + max);
    if (size.x <= 0.0f || size.y <= 0.0f || color.a <= 0.0f) return;
    IconPen pen{out, centre, 1.0f, color};
    if (const Icon* icon = iconOf(shape)) {
        // The icon fits the largest centred square: a rectangle of 200 by 80 gives a unit of 40
        // pixels.
        pen.unit = 0.5f * std::min(size.x, size.y);
        if (!icon->draw) {
            pen.mirror = -1.0f;
            icon = findIcon(icon->mirrorOf);
        }
        icon->draw(pen);
        return;
    }
    float radius = 0.0f;
    // The radius is 22% of the shorter side, up to 32 pixels: 100 gives 22, 200 stops at 32
    // instead of 44.
    if (shape == UiShape::Rounded) radius = std::min(0.22f * std::min(size.x, size.y), 32.0f);
    // In a rectangle that isn't square this gives a pill, not an ellipse.
    if (shape == UiShape::Circle) radius = 0.5f * std::min(size.x, size.y);
    pen.box(Vec2(0.0f), 0.5f * size, radius);
}

} // namespace furrow
