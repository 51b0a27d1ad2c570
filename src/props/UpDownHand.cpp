#include "props/UpDownHand.h"

#include "level/GameManager.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/anim/Animator.h"

namespace furrow {

Handle<UpDownHand> UpDownHand::_ins;
Handle<UpDownTrollyHand> UpDownTrollyHand::_ins;

void ArmControl::update() {
    Slider* slider = HandSlider.get();
    if (!slider) return;
    const float before = slider->value();
    if (HandUp) {
        slider->setValue(slider->value() + raiseStep_);
        logLine("Up");
        HandUp = false;
    }
    if (HandDown) slider->setValue(slider->value() - 0.01f);
    if (wrapsAtTop_ && slider->value() >= 0.9f) slider->setValue(0.0f);
    // The arm follows the slider whenever it moves.
    if (slider->value() != before) ApplyAnim();
}

void ArmControl::ApplyAnim() {
    if (!GameManager::instance || !HandSlider) return;
    const int vehicle = GameManager::instance->Vehicleno;
    const Handle<Object>* arms[] = {&Hand, &Hand2, &Hand3};
    if (vehicle < 0 || vehicle > 2) return;
    Object* arm = arms[vehicle]->get();
    if (!arm) return;
    logLine("hand" + std::to_string(vehicle + 1));
    if (Animator* a = arm->get<Animator>()) a->setFloat("HandDown", HandSlider->value());
}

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

void UpDownHand::start() {
    if (!_ins) _ins = this;
}

void UpDownHand::describe(ClassBuilder<UpDownHand>& c) {
    describeArm(c);
    c.staticField("_ins", &UpDownHand::_ins);
}

void UpDownTrollyHand::start() {
    if (!_ins) _ins = this;
}

void UpDownTrollyHand::describe(ClassBuilder<UpDownTrollyHand>& c) {
    describeArm(c);
    c.staticField("_ins", &UpDownTrollyHand::_ins);
}

} // namespace furrow
