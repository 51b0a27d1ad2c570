/*
 * Connects a body component to the physics world and gives game code its velocities. Reads come
 * from Bullet while the body is simulated and from the stored members otherwise; the setters
 * always store, so that a body built later can start with those values.
 */
#include "platform/physics/RigidBody.h"

#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldState.h"

namespace furrow {

using namespace detail;

namespace {
// Being registered is not enough: the body must also have been built and added by a step.
btRigidBody* simulated(const Unshared<BodySlot>& slot) {
    return slot.ptr && slot.ptr->inWorld ? slot.ptr->rb.get() : nullptr;
}
} // namespace

Vec3 RigidBody::velocity() const {
    const btRigidBody* rb = simulated(slot_);
    return rb ? toVec(rb->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    velocity_ = v;
    if (btRigidBody* rb = simulated(slot_); rb && !isKinematic) {
        rb->setLinearVelocity(toBt(v));
        // Bullet does not wake a sleeping body when its velocity is set.
        rb->activate(true);
    }
}

Vec3 RigidBody::angularVelocity() const {
    const btRigidBody* rb = simulated(slot_);
    return rb ? toVec(rb->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 v) {
    angularVelocity_ = v;
    if (btRigidBody* rb = simulated(slot_); rb && !isKinematic) {
        rb->setAngularVelocity(toBt(v));
        rb->activate(true);
    }
}

void RigidBody::onEnable() {
    if (auto* w = PhysicsWorld::find()) w->addBody(*this);
}

void RigidBody::onDisable() {
    if (slot_.ptr)
        if (auto* w = PhysicsWorld::find()) w->removeBody(*this);
}

RigidBody::~RigidBody() {
    // Does nothing after onDisable, as removeBody has already cleared the pointer.
    if (slot_.ptr)
        if (auto* w = PhysicsWorld::find()) w->removeBody(*this);
}

void RigidBody::describe(ClassBuilder<RigidBody>& c) {
    c.field("mass", &RigidBody::mass)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("freezeRotation", &RigidBody::freezeRotation)
        .field("useGravity", &RigidBody::useGravity)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("centerOfMass", &RigidBody::centerOfMass);
}

void teleport(Object& object, Vec3 position, Quat rotation) {
    object.setPosition(position);
    object.setRotation(rotation);
    if (auto* body = object.get<RigidBody>()) {
        ++body->jumps_;
        if (auto* w = PhysicsWorld::find()) {
            // The pose has to be set first, because teleportBody reads it from the object when it
            // moves the Bullet body.
            w->teleportBody(*body);
        } else {
            body->setVelocity(Vec3(0.0f));
            body->setAngularVelocity(Vec3(0.0f));
        }
    }
}

} // namespace furrow
