#pragma once
// Cameras are scene objects: the camera looks along its object's forward
// axis (+z) with the object's up as up, and the object's right on the right
// of the screen. Of the active cameras that fill the window, the one with the
// greatest depth draws the world; cameras with a smaller viewport rectangle
// (a map in a corner) draw on top of it, in order of depth.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Fields.h"

#include <string>
#include <vector>

namespace furrow {

class Engine;

// A part of the window as fractions of its width and height, from the
// bottom-left corner.
struct ViewRect {
    Vec2 position{0.0f};
    Vec2 size{1.0f};
};

// A rectangle in window pixels, from the top-left corner.
struct PixelRect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};
};

class Camera : public Component {
  public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    ViewRect viewport;
    // "sky" (the sky gradient), "color" (background), "depth" (keep the
    // picture below, clear depth only) or "nothing".
    std::string clearFlags = "sky";
    Color background{Vec4(0.55f, 0.75f, 0.95f, 1.0f)};
    bool orthographic = false;
    float orthographicSize = 10.0f; // half the view's height, world units

    // Whether the viewport covers the whole window.
    bool fillsWindow() const;
    // This camera's part of a window of that size.
    PixelRect pixelRect(Vec2 windowSize) const;
    // A window pixel (origin top-left) in this camera's viewport coordinates:
    // 0..1 across its rectangle, origin bottom-left, y upwards.
    Vec2 screenToViewport(Vec2 screenPixel, Vec2 windowSize) const;
    // The same for the engine's current window size.
    Vec2 screenToViewport(Vec2 screenPixel) const;
    // Where a world point shows: x, y in viewport coordinates, z its distance
    // in front of the camera (negative behind it).
    Vec3 worldToViewport(Vec3 world, Vec2 windowSize) const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;

    static void describe(ClassBuilder<Camera>& c);
};

// The camera that draws the world now, or null when no camera is active.
Camera* mainCamera(Engine& engine);

// The cameras that draw, in drawing order, from the active and enabled
// cameras in hierarchy order: the main camera, then the corner cameras of
// greater depth by depth.
std::vector<Camera*> drawingOrder(std::vector<Camera*> active);

namespace detail {
ViewRect loadViewRect(const nlohmann::json& j);
}

// Written [x, y, width, height].
template <> struct FieldTraits<ViewRect> {
    static constexpr bool refs = false;
    static void load(ViewRect& v, const nlohmann::json& j, RefResolver&) {
        v = detail::loadViewRect(j);
    }
    static std::optional<ScalarValue> read(const ViewRect&) { return std::nullopt; }
};

} // namespace furrow
