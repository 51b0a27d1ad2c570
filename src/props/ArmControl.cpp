/*
 * Turns the button flags into slider moves, then passes the slider's value to the animator of the
 * arm that GameManager's Vehicleno selects.
 */
#include "props/ArmControl.h"

#include "level/GameManager.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Ui.h"

namespace furrow {

void ArmControl::update() {
    Slider* slider = HandSlider.get();
    if (!slider) return;
    if (HandUp) {
        slider->setValue(slider->value() + raiseStep_);
        logLine(LogLevel::debug, "Up");
        // Clearing the request makes one press worth one step, while HandDown lowers by 0.01 on
        // every frame it stays true.
        HandUp = false;
    }
    if (HandDown) slider->setValue(slider->value() - 0.01f);
    // Tested after both moves, so a raise that reaches 0.9 is back at 0 within the same update.
    if (wrapsAtTop_ && slider->value() >= 0.9f) slider->setValue(0.0f);
}

void ArmControl::ApplyAnim() {
    if (!GameManager::instance || !HandSlider) return;
    const int vehicle = GameManager::instance->Vehicleno;
    const Handle<Object>* arms[] = {&Hand, &Hand2, &Hand3};
    if (vehicle < 0 || vehicle > 2) return;
    Object* arm = arms[vehicle]->get();
    if (!arm) return;
    logLine(LogLevel::debug, "hand" + std::to_string(vehicle + 1));
    if (Animator* a = arm->get<Animator>()) a->setFloat("HandDown", HandSlider->value());
}

} // namespace furrow
