#include "missions/Check_Collider.h"

#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/physics/Collider.h"

namespace furrow {

void Check_Collider::onCollisionEnter(Object& other) {
    if (other.tag != "Player") return;
    // The obstacle gives way: its mesh shape, or for obstacles built from
    // simple shapes their first one, no longer blocks or touches anything.
    if (MeshCollider* shape = object().get<MeshCollider>())
        shape->setEnabled(false);
    else if (Collider* any = object().get<Collider>())
        any->setEnabled(false);
}

void Check_Collider::describe(ClassBuilder<Check_Collider>&) {}

} // namespace furrow
