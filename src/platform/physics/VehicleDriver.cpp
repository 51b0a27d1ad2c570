/*
 * Feeds player input to a Vehicle on the same object. On-screen buttons do not touch the vehicle:
 * they write input axes, which the driver adds to the key actions at its next fixed update. Both
 * components send zeros when disabled, because axes and controls keep their last values.
 */
#include "platform/physics/VehicleDriver.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/physics/Vehicle.h"

#include <algorithm>

namespace furrow {

void VehicleDriver::fixedUpdate() {
    Vehicle* vehicle = object().get<Vehicle>();
    if (!vehicle) return;
    if (!inputEnabled) {
        vehicle->setControls(0.0f, 0.0f, 0.0f);
        return;
    }
    const Input& in = Engine::current().input();
    // Makes a key count as a full axis, so both can be summed: an axis at 0.6 plus a key gives
    // 1.6, clamped to 1. Full throttle and full brake pedal cancel to 0.
    auto held = [&](const std::string& action) { return in.action(action) ? 1.0f : 0.0f; };
    // The "Brake" pedal works like the brake action: it brakes, then backs up.
    const float throttle = in.axis(axes::Throttle) - in.axis(axes::Brake) +
                           held(actions::Throttle) - held(actions::Brake);
    const float steer = in.axis(axes::Steer) + held(actions::SteerRight) - held(actions::SteerLeft);
    const float brake = held(actions::Handbrake);
    vehicle->setControls(std::clamp(throttle, -1.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f), brake);
}

void VehicleDriver::onDisable() {
    if (Vehicle* vehicle = object().get<Vehicle>()) vehicle->setControls(0.0f, 0.0f, 0.0f);
}

void VehicleDriver::describe(ClassBuilder<VehicleDriver>& c) {
    c.field("inputEnabled", &VehicleDriver::inputEnabled);
}

// control is one of the four flags and must be stored before the axes are recomputed from all of
// them. Left and right together steer straight.
void DriveControls::set(bool& control, bool held) {
    control = held;
    Input& in = Engine::current().input();
    in.setAxis(axes::Throttle, throttle_ ? 1.0f : 0.0f);
    in.setAxis(axes::Brake, brake_ ? 1.0f : 0.0f);
    in.setAxis(axes::Steer, (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f));
}

void DriveControls::onDisable() {
    // With nothing held the axes are left alone, so values from another source survive.
    if (throttle_ || brake_ || left_ || right_) {
        // Cleared first, so the single set call releases every axis.
        left_ = right_ = brake_ = false;
        set(throttle_, false);
    }
}

void DriveControls::describe(ClassBuilder<DriveControls>& c) {
    c.op("ThrottleDown", &DriveControls::throttleDown)
        .op("ThrottleUp", &DriveControls::throttleUp)
        .op("BrakeDown", &DriveControls::brakeDown)
        .op("BrakeUp", &DriveControls::brakeUp)
        .op("LeftDown", &DriveControls::leftDown)
        .op("LeftUp", &DriveControls::leftUp)
        .op("RightDown", &DriveControls::rightDown)
        .op("RightUp", &DriveControls::rightUp);
}

} // namespace furrow
