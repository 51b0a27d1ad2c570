#pragma once
// The front loader's arm: a raise step of 0.33, starting over from the
// bottom once raised to 0.9 or more.

#include "platform/Describe.h"
#include "props/ArmControl.h"

namespace furrow {

class UpDownHand : public ArmControl {
  public:
    UpDownHand() : ArmControl(0.33f, true) {}
    static Handle<UpDownHand> _ins;
    void start() override;
    static void describe(ClassBuilder<UpDownHand>& c);
};

} // namespace furrow
