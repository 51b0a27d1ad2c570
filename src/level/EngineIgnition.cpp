#include "level/EngineIgnition.h"

#include "level/GameManager.h"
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
    const bool held = pedal && pedal->held;
    if (held == pedalHeld_) return;
    pedalHeld_ = held;
    if (GameManager* gm = GameManager::instance.get()) {
        if (held)
            gm->OnPointDown();
        else
            gm->OnPointUp();
    }
}

void EngineIgnition::applyEngine() {
    if (VehicleDriver* driver = object().get<VehicleDriver>())
        driver->inputEnabled = GameManager::instance && GameManager::instance->engine_Bool;
}

void EngineIgnition::describe(ClassBuilder<EngineIgnition>& c) {
    c.field("pedal", &EngineIgnition::pedal);
}

} // namespace furrow
