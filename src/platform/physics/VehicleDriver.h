#pragma once
// Turns the player's input into a vehicle's controls, once per physics step:
// the arrow keys or WASD, space to brake, and the axes "Throttle", "Steer"
// and "Brake" that gamepads, the on-screen pedals and scripts feed.

#include "platform/Describe.h"

namespace furrow {

class VehicleDriver : public Component {
  public:
    // Off: the vehicle gets no input and comes to rest (engine off, or after
    // the level is won or lost).
    bool inputEnabled = true;

    void fixedUpdate() override;
    void onDisable() override;

    static void describe(ClassBuilder<VehicleDriver>& c);
};

// The driving overlay's pedals and steering buttons: pointer-down and
// pointer-up bindings call these operations, which hold the input axes
// "Throttle", "Brake" and "Steer" while a control is pressed.
class DriveControls : public Component {
  public:
    void throttleDown() { set(throttle_, true); }
    void throttleUp() { set(throttle_, false); }
    void brakeDown() { set(brake_, true); }
    void brakeUp() { set(brake_, false); }
    void leftDown() { set(left_, true); }
    void leftUp() { set(left_, false); }
    void rightDown() { set(right_, true); }
    void rightUp() { set(right_, false); }

    // Lets go of everything (the overlay is hidden with a finger still down).
    void onDisable() override;
    static void describe(ClassBuilder<DriveControls>& c);

  private:
    void set(bool& control, bool held);
    bool throttle_ = false;
    bool brake_ = false;
    bool left_ = false;
    bool right_ = false;
};

} // namespace furrow
