/*
 * Turns the pointer's distance from its press point into a turn, a pan or a forward move of the
 * object on each update. Presses set the flags and the origin, releases clear flags, and those
 * still set are applied in one pass, so buttons held together combine.
 */
#include "menu/MoveCamera.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/render/Camera.h"

namespace furrow {

void MoveCamera::update() {
    const Input& input = Engine::current().input();
    bool* flags[3] = {&isRotating, &isPanning, &isZooming};
    for (int b = 0; b < 3; ++b)
        if (input.mouseButtonPressed(b)) {
            // The buttons share one origin, so pressing a second one restarts the first one's
            // offset from zero.
            mouseOrigin = Vec3(input.mousePosition(), 0.0f);
            *flags[b] = true;
        }
    for (int b = 0; b < 3; ++b)
        if (!input.mouseButton(b)) *flags[b] = false;
    if (!isRotating && !isPanning && !isZooming) return;

    // The offset in the main camera's widths and heights, x to the right and
    // y upwards (window y grows down); without a camera, in window sizes.
    const Camera* camera = mainCamera(Engine::current());
    const Vec2 screen = camera ? camera->pixelRect(input.screenSize).size : input.screenSize;
    // A window without area would divide by zero below.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    const Vec2 offset = input.mousePosition() - Vec2(mouseOrigin);
    const float u = offset.x / screen.x;
    const float v = -offset.y / screen.y;

    Object& o = object();
    if (isRotating) {
        // Pitch turns about the object's own right axis and yaw about the world's up axis, which
        // keeps roll out. At turnSpeed 4, half a screen sideways gives 2 degrees this frame.
        o.setRotation(glm::angleAxis(glm::radians(-v * turnSpeed), o.right()) * o.rotation());
        o.setRotation(glm::angleAxis(glm::radians(u * turnSpeed), Vec3(0, 1, 0)) * o.rotation());
    }
    if (isPanning) o.setPosition(o.position() + o.rotation() * Vec3(u * panSpeed, v * panSpeed, 0));
    if (isZooming) o.setPosition(o.position() + o.forward() * (v * zoomSpeed));
}

void MoveCamera::describe(ClassBuilder<MoveCamera>& c) {
    c.field("turnSpeed", &MoveCamera::turnSpeed)
        .field("panSpeed", &MoveCamera::panSpeed)
        .field("zoomSpeed", &MoveCamera::zoomSpeed)
        .field("mouseOrigin", &MoveCamera::mouseOrigin)
        .field("isPanning", &MoveCamera::isPanning)
        .field("isRotating", &MoveCamera::isRotating)
        .field("isZooming", &MoveCamera::isZooming);
}

} // namespace furrow
