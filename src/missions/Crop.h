#pragma once
// A crop plant that the harvester cuts: it plays its animation and goes.

#include "platform/Describe.h"

namespace furrow {

class Crop : public Component {
  public:
    static constexpr float removeAfterSeconds = 1.0f;

    void onTriggerEnter(Object& other) override;
    static void describe(ClassBuilder<Crop>& c);
};

} // namespace furrow
