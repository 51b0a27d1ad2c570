#pragma once
// The engine loops a vehicle lends the level while it is in play. The level
// has one pair of engine sounds, switched by the accelerator; a truck or a bus
// that takes over from the tractor should not sound like one.

#include "platform/Describe.h"

#include <string>

namespace furrow {

class VehicleVoice : public Component {
  public:
    std::string working; // while the accelerator is held
    std::string idle;    // while it is not

    void onEnable() override;

    static void describe(ClassBuilder<VehicleVoice>& c);
};

} // namespace furrow
