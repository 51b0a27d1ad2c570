#pragma once
// Drives its object straight ahead along its own forward direction, a fixed
// distance per frame: scripted traffic, and the player's vehicle in a
// scripted drive.

#include "platform/Registry.h"

namespace furrow {

class BusMoveForward : public Component {
  public:
    float speed = 0.0f; // distance per frame

    void update() override;
    void Move();

    static void describe(ClassBuilder<BusMoveForward>& c);
};

// The same mover on the player's vehicle; a class of its own so that the
// truck and bus controller can switch the player's apart from the traffic's.
class BusMoveForwardPlayer : public Component {
  public:
    float speed = 0.0f; // distance per frame

    void update() override;

    static void describe(ClassBuilder<BusMoveForwardPlayer>& c);
};

} // namespace furrow
