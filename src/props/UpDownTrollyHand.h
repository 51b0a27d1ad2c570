#pragma once
// The trolley's arm: a raise step of 0.25, held at the top of its slider.

#include "platform/Describe.h"
#include "props/ArmControl.h"

namespace furrow {

class UpDownTrollyHand : public ArmControl {
  public:
    UpDownTrollyHand() : ArmControl(0.25f, false) {}
    static Handle<UpDownTrollyHand> _ins;
    void start() override;
    static void describe(ClassBuilder<UpDownTrollyHand>& c);
};

} // namespace furrow
