/*
 * Turns a camera's settings into pixel rectangles and matrices, and decides which cameras draw.
 * Conversions between window pixels, world points and viewport coordinates go through pixelRect,
 * so they agree on the part of the viewport that is inside the window. Choosing cameras relies on
 * a list in hierarchy order, sorted by depth before pickMain reads it; mainCamera collects that
 * list itself, while drawingOrder is given one.
 */
#include "platform/render/Camera.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace furrow {

// A viewport larger than the window counts too, such as position -0.1 with size 1.2. There is no
// tolerance: a width of 0.99 starting at 0 does not fill it.
bool Camera::fillsWindow() const {
    return viewport.position.x <= 0.0f && viewport.position.y <= 0.0f &&
           viewport.position.x + viewport.size.x >= 1.0f &&
           viewport.position.y + viewport.size.y >= 1.0f;
}

// The corners are clamped before the size is taken, so a viewport reaching past the window is cut
// off, not squeezed. Position (0.75, 0.75) with size (0.25, 0.25) in a 1600 x 800 window gives min
// (1200, 0) and size (400, 200).
PixelRect Camera::pixelRect(Vec2 windowSize) const {
    Vec2 lo = glm::clamp(viewport.position, Vec2(0.0f), Vec2(1.0f));
    Vec2 hi = glm::clamp(viewport.position + viewport.size, Vec2(0.0f), Vec2(1.0f));
    Vec2 size = glm::max(hi - lo, Vec2(0.0f)) * windowSize;
    // Our rectangles count from the bottom, window pixels from the top.
    return PixelRect{Vec2(lo.x * windowSize.x, (1.0f - hi.y) * windowSize.y), size};
}

Vec2 Camera::screenToViewport(Vec2 screenPixel, Vec2 windowSize) const {
    PixelRect r = pixelRect(windowSize);
    // An empty rectangle would divide by zero below. Pixels outside a non-empty one are not
    // clamped and give values outside 0..1.
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return Vec2(0.0f);
    return Vec2((screenPixel.x - r.min.x) / r.size.x,
                (r.min.y + r.size.y - screenPixel.y) / r.size.y);
}

Vec2 Camera::screenToViewport(Vec2 screenPixel) const {
    return screenToViewport(screenPixel, Engine::current().input().screenSize);
}

Vec3 Camera::worldToViewport(Vec3 world, Vec2 windowSize) const {
    PixelRect r = pixelRect(windowSize);
    float aspect = r.size.y > 0.0f ? r.size.x / r.size.y : 1.0f;
    Vec4 clip = projectionMatrix(aspect) * viewMatrix() * Vec4(world, 1.0f);
    Vec2 ndc = clip.w != 0.0f ? Vec2(clip) / clip.w : Vec2(0.0f);
    // Measured along the forward axis, not in a straight line. Behind a perspective camera clip.w
    // is negative and x and y come out mirrored, so callers need this sign to reject such points.
    float ahead = glm::dot(world - object().position(), object().forward());
    return Vec3(ndc * 0.5f + 0.5f, ahead);
}

Mat4 Camera::viewMatrix() const {
    // The inverse of the camera's placement, then a mirror of z: GL looks
    // down -z, our cameras look down +z with +x on the right.
    Mat4 placement = glm::translate(Mat4(1.0f), object().position()) *
                     glm::mat4_cast(glm::normalize(object().rotation()));
    Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
    return mirror * glm::inverse(placement);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    float nearPlane = std::max(nearClipPlane, 0.001f);
    // Keeps the depth range from being zero or reversed: near 0.3 with far 0.1 gives a far plane
    // of 0.301.
    float farPlane = std::max(farClipPlane, nearPlane + 0.001f);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, nearPlane, farPlane);
    }
    float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    return glm::perspective(fov, std::max(aspect, 0.001f), nearPlane, farPlane);
}

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("viewport", &Camera::viewport)
        .field("clearFlags", &Camera::clearFlags)
        .field("background", &Camera::background)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize);
}

namespace {

// Equal depths keep hierarchy order; the last of the greatest depth wins.
void sortByDepth(std::vector<Camera*>& cameras) {
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

std::vector<Camera*> activeCameras(Engine& engine) {
    std::vector<Camera*> out;
    for (Object* root : engine.allRoots())
        forEachInTree(*root, [&](Object& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& c : o.components())
                if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled())
                    out.push_back(cam);
        });
    return out;
}

// Expects rising depth, hence the walk from the back. If no camera fills the window, the last one
// stands in.
Camera* pickMain(const std::vector<Camera*>& byDepth) {
    for (auto it = byDepth.rbegin(); it != byDepth.rend(); ++it)
        if ((*it)->fillsWindow()) return *it;
    return byDepth.empty() ? nullptr : byDepth.back();
}

} // namespace

Camera* mainCamera(Engine& engine) {
    std::vector<Camera*> all = activeCameras(engine);
    sortByDepth(all);
    return pickMain(all);
}

std::vector<Camera*> drawingOrder(std::vector<Camera*> all) {
    sortByDepth(all);
    Camera* main = pickMain(all);
    if (!main) return {};
    // Without a full-window camera all of them draw. Otherwise full-window A (depth 0) and B (1)
    // with corner cameras C (0.5) and D (1) give B, D: B covers A and C, while D's equal depth
    // still puts it on top.
    if (!main->fillsWindow()) return all;
    std::vector<Camera*> out{main};
    for (Camera* c : all)
        if (c != main && !c->fillsWindow() && c->depth >= main->depth) out.push_back(c);
    return out;
}

namespace detail {
ViewRect loadViewRect(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 4) typeError(j, "[x, y, width, height]");
    for (const auto& v : j)
        if (!v.is_number()) typeError(j, "[x, y, width, height]");
    return ViewRect{Vec2(j[0].get<float>(), j[1].get<float>()),
                    Vec2(j[2].get<float>(), j[3].get<float>())};
}
} // namespace detail

} // namespace furrow
