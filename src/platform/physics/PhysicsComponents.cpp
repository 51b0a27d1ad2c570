/*
 * Ties each concrete component type to the name it is looked up by in the given registry.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FollowCamera.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Vehicle.h"
#include "platform/physics/VehicleDriver.h"

namespace furrow {

void registerPhysicsComponents(Registry& r) {
    // The names are spelled out apart from the class names, so renaming a class leaves them
    // unchanged. Collider has no entry because it is abstract.
    r.add<RigidBody>("RigidBody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<CylinderCollider>("CylinderCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<Vehicle>("Vehicle");
    r.add<Wheel>("Wheel");
    r.add<VehicleDriver>("VehicleDriver");
    r.add<DriveControls>("DriveControls");
    r.add<FollowCamera>("FollowCamera");
}

} // namespace furrow
