#pragma once
// Drives its object straight ahead along its own forward direction, a fixed
// distance per frame: the scripted traffic of the truck and bus endings.

#include "platform/Describe.h"

namespace furrow {

class BusMoveForward : public Component {
  public:
    float speed = 0.0f; // distance per frame

    void update() override;
    void Move();

    static void describe(ClassBuilder<BusMoveForward>& c);
};

// Moves an object one frame's step along its forward direction (parents
// scaled alike on every axis, as movers' are).
void stepForward(Object& object, float distance);

} // namespace furrow
