#pragma once
// Puts a stuck or overturned vehicle back on its wheels, on the route at the
// last checkpoint passed (or at the level's start), facing the checkpoint to
// drive to. The key R and an overlay button call it; nothing else changes:
// the countdown, the cone count and the path go on as they were. A volume
// still live at that checkpoint (level 16's pick-up pad stays) would take the
// return for a fresh arrival and run its rule again, so the vehicle is set
// down further along the way to the next checkpoint, clear of it.

#include "platform/Describe.h"
#include "platform/Math.h"

namespace furrow {

class Recover : public Component {
  public:
    float lift = 0.5f;  // above the ground, so the wheels settle onto it
    float reach = 3.0f; // from the vehicle's middle to its ends, with room

    void update() override;
    void RecoverVehicle();

    static void describe(ClassBuilder<Recover>& c);

  private:
    // The first spot from `at` on towards `ahead` where no trigger volume
    // lies under the vehicle; `at` itself when there is none before `ahead`.
    Vec3 clearSpot(Vec3 at, Vec3 ahead, const Object& vehicle) const;
};

} // namespace furrow
