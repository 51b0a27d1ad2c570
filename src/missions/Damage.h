#pragma once
// A hazard: a touch by a damaging body fails the level shortly after.

#include "level/FailReason.h"
#include "platform/Describe.h"

namespace furrow {

class GameManager;

class Damage : public Component {
  public:
    static constexpr float delaySeconds = 0.8f;

    Handle<GameManager> gm;                  // the level controller
    FailReason reason = FailReason::Wrecked; // what the fail panel says

    void onCollisionEnter(Object& other) override;
    void Wait();
    static void describe(ClassBuilder<Damage>& c);
};

} // namespace furrow
