/*
 * Turns the arrow towards the target that i selects, with world up as the reference. The first
 * arrow started is published through instance.
 */
#include "state/ArrowPointScript.h"

#include "platform/Math.h"
#include "platform/Registry.h"

namespace furrow {

Handle<ArrowPointScript> ArrowPointScript::instance;

void ArrowPointScript::start() {
    if (!instance) instance = this;
}

void ArrowPointScript::update() {
    // An index outside the list, or an empty target below, leaves the arrow's rotation as it is.
    if (i < 0 || static_cast<std::size_t>(i) >= Directionpoint.size()) return;
    Object* target = Directionpoint[static_cast<std::size_t>(i)].get();
    if (!target) return;
    Object& arrow = object();
    // Standing on the target gives no direction; keep the last one.
    Vec3 towards = target->position() - arrow.position();
    // The length is squared, so this means closer than 0.000001 units.
    if (glm::dot(towards, towards) < 1e-12f) return;
    arrow.setRotation(lookRotation(towards, Vec3(0, 1, 0)));
}

void ArrowPointScript::describe(ClassBuilder<ArrowPointScript>& c) {
    c.field("Directionpoint", &ArrowPointScript::Directionpoint)
        .staticField("instance", &ArrowPointScript::instance)
        .field("i", &ArrowPointScript::i);
}

} // namespace furrow
