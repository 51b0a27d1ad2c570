#pragma once
// The arms the player raises and lowers with two overlay buttons: the front
// loader (UpDownHand) and the trolley (UpDownTrollyHand). Each keeps the
// arm's position in a slider, moves it once per frame from the buttons, and
// hands it to the arm's animation as "HandDown".

#include "platform/Registry.h"

namespace furrow {

class Slider;

class ArmControl : public Component {
  public:
    Handle<Slider> HandSlider; // the arm's position
    Handle<Object> Hand;       // arm of vehicle 0
    Handle<Object> Hand2;      // arm of vehicle 1
    Handle<Object> Hand3;      // arm of vehicle 2
    bool HandUp = false;       // a raise request, consumed by the next frame
    bool HandDown = false;     // lowering while true

    void update() override;

    void PointUp_elbowanim() { HandUp = true; }
    void PointUp_elbowReverseanim() { HandUp = false; }
    void PointDown_elbowanim() { HandDown = true; }
    void PointDown_elbowReverseanim() { HandDown = false; }
    void ApplyAnim();

  protected:
    ArmControl(float raiseStep, bool wrapsAtTop) : raiseStep_(raiseStep), wrapsAtTop_(wrapsAtTop) {}
    template <class T> static void describeArm(ClassBuilder<T>& c);

  private:
    float raiseStep_;
    bool wrapsAtTop_; // the loader starts over from 0 once raised to 0.9 or more
};

class UpDownHand : public ArmControl {
  public:
    UpDownHand() : ArmControl(0.33f, true) {}
    static Handle<UpDownHand> _ins;
    void start() override;
    static void describe(ClassBuilder<UpDownHand>& c);
};

class UpDownTrollyHand : public ArmControl {
  public:
    UpDownTrollyHand() : ArmControl(0.25f, false) {}
    static Handle<UpDownTrollyHand> _ins;
    void start() override;
    static void describe(ClassBuilder<UpDownTrollyHand>& c);
};

} // namespace furrow
