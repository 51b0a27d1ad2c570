/*
 * Gathers input in update and applies it in lateUpdate. Pointer events switch the static isDrag;
 * lateUpdate then adds either the drag's movement or the self-turning to the angles x and y, and
 * place derives the object's rotation and position from them. The angles are therefore the real
 * state, and a transform set from elsewhere is overwritten on the next lateUpdate while there is a
 * target. After a longer drag, the release leaves it to StartCounting to clear isDrag.
 */
#include "menu/Rotation.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace furrow {

bool Rotation::isDrag = false;
bool Rotation::isMousePressed = false;
Handle<Rotation> Rotation::instance;

namespace {
constexpr float kTouchGain = 0.008f;
constexpr float kMouseGain = 0.02f;
constexpr float kClickPixels = 5.0f; // a release nearer its press than this is a click
constexpr float kCountStep = 0.02f;  // seconds between StartCounting calls
constexpr float kDragAfterRelease = 0.01f;

bool twoFingers(const Input& input) {
    return input.phone && input.touches().size() >= 2;
}
} // namespace

// Takes off or adds one turn at most: 370 becomes 10, but 800 becomes 440 and is left to the
// clamp. min must not exceed max.
float Rotation::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return std::clamp(angle, min, max);
}

void Rotation::awake() {
    if (!instance) instance = this;
}

void Rotation::start() {
    // The flag is static, so a value left by an earlier camera would otherwise steer this one from
    // its first frame.
    isDrag = false;
    const Vec3 angles = toEulerDegrees(object().rotation());
    // Euler x is the pitch and Euler y the yaw, so the two cross over here; place crosses them
    // back.
    x = angles.y;
    y = angles.x;
    // Keeps physics from turning the object against the rotation that place sets.
    if (RigidBody* body = object().get<RigidBody>()) body->freezeRotation = true;
    place();
}

void Rotation::place() {
    Object* t = target.get();
    if (!t) return;
    rotation = eulerDegrees(Vec3(y, x, 0.0f));
    // Backs away from the target along the view's own z axis, which keeps the target straight
    // ahead. With both angles 0 and distance 40, the offset is (0, 0, -40).
    position = rotation * Vec3(0.0f, 0.0f, -distance) + t->position();
    object().setRotation(rotation);
    object().setPosition(position);
}

// On a phone the first touch counts, whichever pointer sent the event; with no touch listed, the
// event's own position serves.
Vec3 Rotation::pointerAt(Vec2 eventPosition) const {
    const Input& input = Engine::current().input();
    if (input.phone && !input.touches().empty())
        return Vec3(input.touches().front().position, 0.0f);
    return Vec3(eventPosition, 0.0f);
}

void Rotation::update() {
    Input& input = Engine::current().input();
    if (twoFingers(input)) isDrag = false;
    for (const PointerEvent& event : input.pointerEvents()) {
        if (twoFingers(input)) isDrag = false;
        // Presses on the menu's buttons are theirs, drags and release included.
        if (pointerOverUi(event.pointer)) continue;
        switch (event.kind) {
        case PointerEvent::Kind::Press:
            mouseDownPosition = pointerAt(event.position);
            isMousePressed = true;
            break;
        case PointerEvent::Kind::Drag:
            // A repeating count from an earlier release runs on until cancelled, and its next
            // calls would end this new drag.
            cancelInvoke("StartCounting");
            counter = 0.0f;
            isDrag = true;
            break;
        case PointerEvent::Kind::Release:
            isMousePressed = false;
            mouseUpPosition = pointerAt(event.position);
            xMouseMoved = std::abs(mouseUpPosition.x - mouseDownPosition.x);
            yMouseMoved = std::abs(mouseUpPosition.y - mouseDownPosition.y);
            if (xMouseMoved < kClickPixels || yMouseMoved < kClickPixels) {
                isDrag = false;
            } else {
                // One counter at a time, whatever the events did before.
                cancelInvoke("StartCounting");
                invokeRepeating("StartCounting", kCountStep, kCountStep);
            }
            break;
        }
    }
}

// Adds a whole frame's time per call, not the interval between calls. With frames of 0.016 seconds
// the first call already passes the 0.01 limit; with frames of 0.004 seconds it takes the third,
// at 0.012.
void Rotation::StartCounting() {
    counter += static_cast<float>(Engine::current().time().deltaTime);
    if (counter > kDragAfterRelease) isDrag = false;
}

void Rotation::lateUpdate() {
    if (!target) return;
    Engine& engine = Engine::current();
    const Input& input = engine.input();
    if (isDrag) {
        if (input.phone) {
            if (!input.touches().empty()) {
                // Window y grows downwards: a finger moving up has a negative delta.
                const Vec2 d = input.touches().front().delta;
                // With xSpeed 250, a delta of 10 turns the yaw by 10 * 250 * 0.008 = 20 degrees.
                // The delta is movement already made, so frame time plays no part.
                x += d.x * xSpeed * kTouchGain;
                y += d.y * ySpeed * kTouchGain;
            }
        } else {
            x += input.axis(axes::MouseX) * xSpeed * kMouseGain;
            y -= input.axis(axes::MouseY) * ySpeed * kMouseGain;
        }
    } else {
        // A steady speed, unlike a drag, needs the frame time: rotationSpeed 1 and xSpeed 250 give
        // 5 degrees per second at any frame rate.
        x += rotationSpeed * xSpeed * kMouseGain * static_cast<float>(engine.time().deltaTime);
    }
    // The yaw has no limit, so the camera can circle the target endlessly.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    place();
}

void Rotation::describe(ClassBuilder<Rotation>& c) {
    c.field("target", &Rotation::target)
        .field("distance", &Rotation::distance)
        .field("xSpeed", &Rotation::xSpeed)
        .field("ySpeed", &Rotation::ySpeed)
        .field("yMinLimit", &Rotation::yMinLimit)
        .field("yMaxLimit", &Rotation::yMaxLimit)
        .field("rotationSpeed", &Rotation::rotationSpeed)
        .field("x", &Rotation::x)
        .field("y", &Rotation::y)
        .field("xx", &Rotation::xx)
        .field("yy", &Rotation::yy)
        .field("position", &Rotation::position)
        .field("rotation", &Rotation::rotation)
        .staticField("isDrag", &Rotation::isDrag)
        .staticField("isMousePressed", &Rotation::isMousePressed)
        .field("counter", &Rotation::counter)
        .field("mouseUpPosition", &Rotation::mouseUpPosition)
        .field("mouseDownPosition", &Rotation::mouseDownPosition)
        .field("xMouseMoved", &Rotation::xMouseMoved)
        .field("yMouseMoved", &Rotation::yMouseMoved)
        .staticField("instance", &Rotation::instance)
        .op("StartCounting", &Rotation::StartCounting);
}

} // namespace furrow
