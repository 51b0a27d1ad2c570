/*
 * Applies its turn on the right of the local rotation, which keeps the axis the object's own; 90
 * updates make a full circle.
 */
#include "props/Rotate.h"

#include "platform/Object.h"
#include "platform/Registry.h"

#include <glm/gtc/quaternion.hpp>

namespace furrow {

void Rotate::update() {
    Object& o = object();
    o.localRotation =
        o.localRotation * glm::angleAxis(glm::radians(degreesPerFrame), Vec3(0, 1, 0));
}

void Rotate::describe(ClassBuilder<Rotate>&) {}

} // namespace furrow
