#pragma once
// The magnet power-up: while its effect lasts the vehicle's wide coin
// detector is switched on, so nearby coins fly to the vehicle.

#include "platform/Describe.h"

namespace furrow {

class Magnet : public Component {
  public:
    static constexpr float effectSeconds = 6.0f;

    Handle<Object> coinDetectorObj; // the vehicle's coin detector, looked up at start

    void start() override;
    void onTriggerEnter(Object& other) override;

    static void describe(ClassBuilder<Magnet>& c);

  private:
    Task ActivateCoin();
};

} // namespace furrow
