#pragma once
// The user interface's shapes as a few anti-aliased primitives (rounded
// boxes, arcs, convex polygons, stars) that one shader draws from their
// distance fields: panels, buttons and the built-in icons.

#include "platform/Math.h"
#include "platform/ui/UiDraw.h"

#include <array>
#include <string_view>
#include <vector>

namespace furrow {

struct UiPrimitive {
    enum class Kind { Box = 0, Arc = 1, Polygon = 2, Star = 3, Glyph = 4 };
    Kind kind = Kind::Box;
    Vec2 center{0.0f};  // window pixels
    Vec2 extent{0.0f};  // half size of the quad that covers it
    Vec4 color{1.0f};   // straight alpha
    float clipX = 1e9f; // nothing right of this window x is drawn (fill amount)
    // Box: half width, half height, corner radius, rotation (radians, clockwise).
    // Arc: radius, thickness (0 = a filled disc), half of the opening angle
    //      (pi = a whole ring), direction of its middle (radians clockwise from up).
    // Polygon: up to four corners relative to the centre (repeat one for a triangle).
    // Star: outer radius, inner radius, points, rotation.
    // Glyph: atlas u0, v0, u1, v1.
    std::array<float, 8> p{};
};

// The built-in icon names, for documentation and checks.
const std::vector<std::string_view>& iconNames();

// Appends the primitives of a shape filling the rectangle from min to max.
void appendShape(std::vector<UiPrimitive>& out, UiShape shape, Vec2 min, Vec2 max, Vec4 color);

} // namespace furrow
