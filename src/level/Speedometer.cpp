/*
 * Looks up the object tagged Player afresh on each update, so the label follows a change of
 * vehicle without being told.
 */
#include "level/Speedometer.h"

#include "platform/Engine.h"
#include "platform/Language.h"
#include "platform/Registry.h"
#include "platform/physics/Vehicle.h"
#include "platform/ui/Ui.h"

#include <cmath>

namespace furrow {

void Speedometer::update() {
    Text* text = label.get();
    if (!text) return;
    Object* player = Engine::current().findWithTag("Player");
    const Vehicle* vehicle = player ? player->getInChildren<Vehicle>() : nullptr;
    // The sign is dropped and the value rounded: reversing at -7.6 shows 8. Without a vehicle it
    // shows 0.
    const int kmh = vehicle ? int(std::lround(std::abs(vehicle->speedKmh()))) : 0;
    text->show(phrase("{} km/h"), {std::to_string(kmh)});
}

void Speedometer::describe(ClassBuilder<Speedometer>& c) {
    c.field("label", &Speedometer::label);
}

} // namespace furrow
