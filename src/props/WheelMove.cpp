/*
 * Builds one rotation step per update and applies it to every wheel in the list, skipping empty
 * handles. At the default 2 degrees, a full turn takes 180 updates.
 */
#include "props/WheelMove.h"

#include "platform/Object.h"
#include "platform/Registry.h"

#include <glm/gtc/quaternion.hpp>

namespace furrow {

void WheelMove::update() {
    const Quat step = glm::angleAxis(glm::radians(speed), Vec3(1, 0, 0));
    for (const Handle<Object>& w : wheel)
        if (Object* o = w.get()) o->localRotation = o->localRotation * step;
}

void WheelMove::describe(ClassBuilder<WheelMove>& c) {
    c.field("wheel", &WheelMove::wheel).field("speed", &WheelMove::speed);
}

} // namespace furrow
