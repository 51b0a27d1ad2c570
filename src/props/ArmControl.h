#pragma once
// The arms the player raises and lowers with two overlay buttons: the front
// loader (UpDownHand) and the trolley (UpDownTrollyHand). Each keeps the
// arm's position in a slider, moves it once per frame from the buttons, and
// hands it to the arm's animation as "HandDown".

#include "platform/Describe.h"
#include "platform/ui/Ui.h"

namespace furrow {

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
    // Hands the slider's value to the arm in play. The scene binds it to the
    // slider's change event, so the arm follows every change, the buttons',
    // the field rules' and a drag alike.
    void ApplyAnim();

  protected:
    ArmControl(float raiseStep, bool wrapsAtTop) : raiseStep_(raiseStep), wrapsAtTop_(wrapsAtTop) {}
    template <class T> static void describeArm(ClassBuilder<T>& c);

  private:
    float raiseStep_;
    bool wrapsAtTop_; // the loader starts over from 0 once raised to 0.9 or more
};

// The fields and operations both arms share, for their class descriptions.
template <class T> void ArmControl::describeArm(ClassBuilder<T>& c) {
    c.field("HandSlider", &T::HandSlider)
        .field("Hand", &T::Hand)
        .field("Hand2", &T::Hand2)
        .field("Hand3", &T::Hand3)
        .field("HandUp", &T::HandUp)
        .field("HandDown", &T::HandDown)
        .op("PointUp_elbowanim", &T::PointUp_elbowanim)
        .op("PointUp_elbowReverseanim", &T::PointUp_elbowReverseanim)
        .op("PointDown_elbowanim", &T::PointDown_elbowanim)
        .op("PointDown_elbowReverseanim", &T::PointDown_elbowReverseanim)
        .op("ApplyAnim", &T::ApplyAnim);
}

} // namespace furrow
