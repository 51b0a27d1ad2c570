#pragma once
// Keeps a vehicle in step with the level's engine. The driver takes no input
// before the engine button is pressed, and none again once the level is won
// or lost (the level controller turns its engine flag off then). The engine
// sounds follow the accelerator pedal: the overlay routes a touch to one
// pointer control only, and the pedal's drives the vehicle, so its presses
// and releases reach the level controller from here.

#include "platform/Describe.h"

namespace furrow {

class PointerControl;

class EngineIgnition : public Component {
  public:
    Handle<PointerControl> pedal; // the overlay's accelerator
    // Shown while the player tries to drive before the engine is started,
    // and for noticeSeconds after.
    Handle<Object> engineOffNotice;
    float noticeSeconds = 2.0f;

    void awake() override;
    void fixedUpdate() override;
    void update() override;

    static void describe(ClassBuilder<EngineIgnition>& c);

  private:
    void applyEngine();
    void remindToStart();

    bool pedalHeld_ = false;
    double noticeLeft_ = 0.0;
};

} // namespace furrow
