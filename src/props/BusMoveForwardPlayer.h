#pragma once
// The same forward mover on the player's vehicle, a class of its own so that
// the truck and bus controller can switch the player's apart from the
// traffic's.

#include "platform/Describe.h"

namespace furrow {

class BusMoveForwardPlayer : public Component {
  public:
    float speed = 0.0f; // distance per frame

    void update() override;

    static void describe(ClassBuilder<BusMoveForwardPlayer>& c);
};

} // namespace furrow
