#pragma once
// Puts a stuck or overturned vehicle back on its wheels, on the route at the
// last checkpoint passed (or at the level's start), facing the checkpoint to
// drive to. The key R and an overlay button call it; nothing else changes:
// the countdown, the cone count and the path go on as they were.

#include "platform/Registry.h"

namespace furrow {

class Recover : public Component {
  public:
    float lift = 0.5f; // above the ground, so the wheels settle onto it

    void update() override;
    void RecoverVehicle();

    static void describe(ClassBuilder<Recover>& c);
};

} // namespace furrow
