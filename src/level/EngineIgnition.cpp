/*
 * Copies the level's engine flag to the driver on the same object at awake, in each fixed step and
 * in each update. The update also turns changes of the pedal into single calls on the level
 * controller, and keeps a notice showing while the player tries to drive with the engine off.
 */
#include "level/EngineIgnition.h"

#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/physics/VehicleDriver.h"
#include "platform/ui/Ui.h"

namespace furrow {

void EngineIgnition::awake() {
    applyEngine();
}

void EngineIgnition::fixedUpdate() {
    applyEngine();
}

void EngineIgnition::update() {
    applyEngine();
    remindToStart();
    const bool held = pedal && pedal->held;
    // Only a change passes, so a pedal held for many frames sends one OnPointDown() and later one
    // OnPointUp(). A missing pedal counts as released.
    if (held == pedalHeld_) return;
    pedalHeld_ = held;
    if (GameManager* gm = GameManager::instance.get()) {
        if (held)
            gm->OnPointDown();
        else
            gm->OnPointUp();
    }
}

void EngineIgnition::remindToStart() {
    const GameManager* gm = GameManager::instance.get();
    // Only while the engine button is there to press: not in an intro, and
    // not once the level is won or lost.
    const bool startable =
        gm && !gm->engine_Bool && gm->Eng_Btn && gm->Eng_Btn->activeInHierarchy();
    const Input& in = Engine::current().input();
    const bool driving = in.action(actions::Throttle) || in.action(actions::Brake) ||
                         in.action(actions::SteerLeft) || in.action(actions::SteerRight) ||
                         in.axis(axes::Throttle) != 0.0f || in.axis(axes::Brake) != 0.0f ||
                         in.axis(axes::Steer) != 0.0f;
    // Each frame of driving input refills the time, so 2 seconds means 2 seconds after the last
    // attempt. Starting the engine clears it at once.
    if (!startable)
        noticeLeft_ = 0.0;
    else if (driving)
        noticeLeft_ = noticeSeconds;
    else
        noticeLeft_ -= Engine::current().time().frameTime;
    setActive(engineOffNotice, noticeLeft_ > 0.0);
}

void EngineIgnition::applyEngine() {
    // Without a level controller the driver's input is off.
    if (VehicleDriver* driver = object().get<VehicleDriver>())
        driver->inputEnabled = GameManager::instance && GameManager::instance->engine_Bool;
}

void EngineIgnition::describe(ClassBuilder<EngineIgnition>& c) {
    c.field("pedal", &EngineIgnition::pedal)
        .field("engineOffNotice", &EngineIgnition::engineOffNotice)
        .field("noticeSeconds", &EngineIgnition::noticeSeconds);
}

} // namespace furrow
