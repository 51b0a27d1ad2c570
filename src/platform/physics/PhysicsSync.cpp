// Keeping the simulation in step with the objects: colliders are placed,
// bodies built from them, and moves made by game code followed before each
// step; dynamic bodies write their poses back after it.

#include "platform/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Vehicle.h"
#include "platform/physics/WorldState.h"

#include <algorithm>
#include <cstring>

namespace furrow {

using namespace detail;

namespace detail {

void TransformWatch::capture(const Object& object, const Object* stop) {
    count_ = 0;
    far_.clear();
    for (const Object* o = &object; o && o != stop; o = o->parent()) {
        Level l{o, o->parent(), o->localPosition, o->localRotation, o->localScale};
        if (count_ < kInline)
            near_[count_] = l;
        else
            far_.push_back(l);
        ++count_;
    }
    scale_ = object.lossyScale();
}

namespace {
template <class T> bool same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

bool TransformWatch::changed() const {
    // Each level is checked against its recorded parent before the parent is
    // looked at, so only live objects are read.
    auto moved = [](const Level& l) {
        const Object& o = *l.object;
        return o.parent() != l.parent || !same(o.localPosition, l.position) ||
               !same(o.localRotation, l.rotation) || !same(o.localScale, l.scale);
    };
    const std::size_t n = std::min(count_, kInline);
    for (std::size_t i = 0; i < n; ++i)
        if (moved(near_[i])) return true;
    for (const Level& l : far_)
        if (moved(l)) return true;
    return false;
}

void wait(WorldState& s, ColliderSlot& c) {
    if (c.waiting) return;
    c.waiting = true;
    s.waiting.push_back(&c);
}

// Takes a collider's own simulation object and shape away; it waits to be
// placed again.
void unplace(WorldState& s, ColliderSlot& c) {
    if (c.object && !c.body) eraseFrom(s.scenery, &c);
    wait(s, c);
    if (c.object) {
        s.world->removeCollisionObject(c.object.get());
        c.object.reset();
    }
    c.shape.reset();
    c.mesh.reset();
    c.body = nullptr;
    c.child = -1;
    c.tag = {};
}

// Takes a body out of the simulation; its object and velocities stay.
void takeOut(WorldState& s, BodySlot& b) {
    if (b.vehicle) b.vehicle->release(*s.world);
    if (b.inWorld) s.world->removeRigidBody(b.rb.get());
    b.inWorld = false;
    b.dirty = true;
}

// Takes a collider off its body (if it has one) and out of the simulation.
void detach(WorldState& s, ColliderSlot& c) {
    if (BodySlot* b = c.body) {
        auto& parts = b->parts;
        if (auto it = std::find(parts.begin(), parts.end(), &c); it != parts.end()) {
            // The body's compound shape holds this collider's shape: take the
            // body out now and give it a new compound before the next step.
            takeOut(s, *b);
            if (b->rb) b->rb->setCollisionShape(b->empty.get());
            b->compound.reset();
            parts.erase(it);
        }
        eraseFrom(b->attached, &c);
    }
    unplace(s, c);
}

// Removes everything from the simulation; every slot is rebuilt at the next
// step. Bodies keep their velocities in their components.
void clearSimulation(WorldState& s) {
    for (auto& v : s.vehicles) {
        v->release(*s.world);
        v->rig.reset();
        v->raycaster.reset();
        v->body = nullptr;
    }
    s.scenery.clear();
    for (auto& c : s.colliders)
        unplace(s, *c);
    for (auto& b : s.bodies) {
        b->keepVelocities();
        if (b->inWorld) s.world->removeRigidBody(b->rb.get());
        b->inWorld = false;
        b->dirty = true;
        b->rb.reset();
        b->compound.reset();
        b->parts.clear();
        b->attached.clear();
        b->vehicle = nullptr;
    }
    s.pairs.clear();
}

} // namespace detail

namespace {

// Gives a static collider its own object at its object's placement.
void placeStatic(WorldState& s, ColliderSlot& c) {
    const Collider& col = *c.collider;
    c.shape = makeShape(col, col.object().lossyScale(), false, c.mesh);
    c.watch.capture(col.object(), nullptr);
    if (!c.shape) return;
    c.trigger = col.isTrigger;
    c.tag = {nullptr, &c};
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(shapeWorld(col));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setFriction(col.friction);
    c.object->setUserPointer(&c.tag);
    c.object->forceActivationState(ISLAND_SLEEPING);
    s.world->addCollisionObject(c.object.get(), layerBit(col), col.collisionMask);
    s.scenery.push_back(&c);
}

void placeAttached(WorldState& s, BodySlot& b, ColliderSlot& c) {
    const Collider& col = *c.collider;
    c.local = localToBody(c, *b.body);
    c.watch.capture(col.object(), &b.body->object());
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        c.object->setUserPointer(&c.tag);
        c.object->forceActivationState(DISABLE_DEACTIVATION);
        s.world->addCollisionObject(c.object.get(), layerBit(col), col.collisionMask);
    }
    c.object->setWorldTransform(bodyWorld(*b.body) * c.local);
}

// Joins a waiting collider to its registered body, or makes it scenery.
void place(WorldState& s, ColliderSlot& c) {
    const Collider& col = *c.collider;
    const RigidBody* owner = ownerOf(col);
    if (!owner) {
        placeStatic(s, c);
        return;
    }
    BodySlot* b = BodySlot::of(*owner);
    if (!b) return; // its body is switched off: the collider waits for it
    c.shape = makeShape(col, col.object().lossyScale(), true, c.mesh);
    if (!c.shape) return;
    c.body = b;
    c.trigger = col.isTrigger;
    c.tag = {b, &c};
    if (c.trigger) {
        b->attached.push_back(&c);
    } else {
        c.tag.collider = nullptr; // contacts name it by its child index
        b->parts.push_back(&c);
        b->dirty = true;
    }
}

bool settingsChanged(const BodySlot& b) {
    const RigidBody& r = *b.body;
    return r.isKinematic != b.kinematic || r.freezeRotation != b.freezeRotation ||
           r.useGravity != b.useGravity || r.mass != b.mass || r.drag != b.drag ||
           r.angularDrag != b.angularDrag || r.centerOfMass != b.centerOfMass;
}

void buildBody(WorldState& s, BodySlot& b, Vec3 gravity) {
    RigidBody& r = *b.body;
    Object& o = r.object();
    takeOut(s, b);
    const bool wasKinematic = b.kinematic;
    const bool hadBody = b.rb != nullptr;
    b.kinematic = r.isKinematic;
    b.freezeRotation = r.freezeRotation;
    b.useGravity = r.useGravity;
    b.mass = r.mass;
    b.drag = r.drag;
    b.angularDrag = r.angularDrag;
    b.centerOfMass = r.centerOfMass;

    if (b.rb) b.rb->setCollisionShape(b.empty.get());
    b.compound.reset();
    btCollisionShape* shape = b.empty.get();
    int group = 0, mask = 0;
    if (!b.parts.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, int(b.parts.size()));
        for (std::size_t i = 0; i < b.parts.size(); ++i) {
            ColliderSlot& c = *b.parts[i];
            if (c.watch.scaleChanged(c.collider->object()))
                c.shape = makeShape(*c.collider, c.collider->object().lossyScale(), true, c.mesh);
            c.local = localToBody(c, r);
            c.child = int(i);
            c.watch.capture(c.collider->object(), &o);
            b.compound->addChildShape(c.local, c.shape.get());
            group |= layerBit(*c.collider);
            mask |= c.collider->collisionMask;
        }
        shape = b.compound.get();
    } else {
        group = 1;
        mask = -1;
    }

    const float mass = r.mass > 0.0f ? r.mass : 1.0f;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic && !b.freezeRotation && !b.parts.empty())
        shape->calculateLocalInertia(mass, inertia);
    const float simMass = b.kinematic ? 0.0f : mass;
    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(simMass, nullptr, shape, inertia);
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserPointer(&b.tag);
    } else {
        b.rb->setCollisionShape(shape);
        b.rb->setMassProps(simMass, inertia);
    }
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    rb.setFlags((rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) |
                (b.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY));
    rb.setGravity(b.useGravity ? toBt(gravity) : btVector3(0, 0, 0));
    rb.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
    rb.setDamping(damping(r.drag), damping(r.angularDrag));
    rb.setFriction(b.parts.empty() ? 0.6f : b.parts.front()->collider->friction);
    const btTransform t = bodyWorld(r);
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    rb.updateInertiaTensor();
    if (!hadBody) {
        rb.setLinearVelocity(toBt(r.velocity()));
        rb.setAngularVelocity(toBt(r.angularVelocity()));
    }
    if (b.kinematic || (hadBody && wasKinematic)) {
        // Frozen, or just released: it holds still and starts from rest.
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.setInterpolationLinearVelocity(rb.getLinearVelocity());
    rb.setInterpolationAngularVelocity(rb.getAngularVelocity());
    // Vehicles and kinematic bodies never sleep: their wheels and followers
    // must see every step.
    rb.forceActivationState(b.kinematic || b.vehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    s.world->addRigidBody(&rb, group, mask);
    b.inWorld = true;
    b.dirty = false;
    b.watch.capture(o, nullptr);
    for (ColliderSlot* c : b.attached)
        placeAttached(s, b, *c);
}

// Puts a body's object where a frame of the simulation says.
void showAt(BodySlot& b, const btTransform& t) {
    Object& o = b.body->object();
    const Quat r = toQuat(t.getRotation());
    o.setPosition(toVec(t.getOrigin()) - r * b.centerOfMass);
    o.setRotation(r);
    b.watch.capture(o, nullptr);
}

// Moves a body to where game code put its object.
void followObject(WorldState& s, BodySlot& b) {
    btRigidBody& rb = *b.rb;
    const btTransform t = bodyWorld(*b.body);
    rb.setWorldTransform(t);
    // A jump is not blended across.
    b.before = t;
    b.blended = false;
    if (!b.kinematic) {
        // A dynamic body jumps; a kinematic one moves, and pushes what is in
        // the way with the speed of the move.
        rb.setInterpolationWorldTransform(t);
        rb.activate(true);
    }
    s.world->updateSingleAabb(&rb);
    b.watch.capture(b.body->object(), nullptr);
    for (ColliderSlot* c : b.attached)
        if (c->object) c->object->setWorldTransform(t * c->local);
}

// Follows a move of the object; a new scale needs a new shape, so the
// collider is placed afresh (before this step's bodies are built).
void moveStatic(WorldState& s, ColliderSlot& c) {
    const Object& o = c.collider->object();
    // Put under a body, or scaled: placed afresh.
    if (ownerOf(*c.collider) || c.watch.scaleChanged(o)) {
        unplace(s, c);
        return;
    }
    c.object->setWorldTransform(shapeWorld(*c.collider));
    s.world->updateSingleAabb(c.object.get());
    c.watch.capture(o, nullptr);
}

} // namespace

void PhysicsWorld::teleportBody(RigidBody& body) {
    BodySlot* b = body.slot_.ptr;
    body.velocity_ = Vec3(0.0f);
    body.angularVelocity_ = Vec3(0.0f);
    if (!b || !b->inWorld) return; // built where the object now is at the next step
    btRigidBody& rb = *b->rb;
    followObject(*state_, *b);
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    if (b->vehicle) b->vehicle->reset();
}

void PhysicsWorld::followMovedScenery() {
    WorldState& s = *state_;
    std::vector<ColliderSlot*> moved;
    for (ColliderSlot* c : s.scenery)
        if (c->watch.changed()) moved.push_back(c);
    for (ColliderSlot* c : moved)
        moveStatic(s, *c);
}

void PhysicsWorld::placeWaiting() {
    WorldState& s = *state_;
    if (s.waiting.empty()) return;
    std::vector<ColliderSlot*> list;
    list.swap(s.waiting);
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    const std::size_t sceneryBefore = s.scenery.size();
    for (ColliderSlot* c : list) {
        c->waiting = false;
        place(s, *c);
        if (c->shape) continue;
        wait(s, *c);
        // A mesh without triangles never takes part; say so once.
        const RigidBody* owner = ownerOf(*c->collider);
        if (!c->reported && c->collider->kind() == Collider::Kind::Mesh &&
            (!owner || BodySlot::of(*owner))) {
            c->reported = true;
            logLine(LogLevel::warning, "The collider on " + c->collider->object().path() +
                                           " has no triangles to collide with");
        }
    }
    // Many new static shapes: once the broadphase has filed them among
    // the still ones, rebuild its tree in one go instead of leaving it
    // as lopsided as their order of arrival made it.
    if (s.scenery.size() > sceneryBefore + 16) s.rebalanceAt = steps_ + 3;
}

void PhysicsWorld::showRealPoses() {
    // Between frames game code saw blended poses; the step goes on from the
    // real ones, unless game code moved the object meanwhile.
    for (auto& b : state_->bodies)
        if (b->blended) {
            b->blended = false;
            if (b->inWorld && !b->watch.changed()) showAt(*b, b->rb->getWorldTransform());
        }
}

void PhysicsWorld::syncBodies() {
    WorldState& s = *state_;
    std::vector<ColliderSlot*> moved;
    for (auto& b : s.bodies) {
        if (!b->dirty && settingsChanged(*b)) b->dirty = true;
        // A collider moved on its body reshapes it; one moved away from it
        // (to another parent) is placed afresh at the next step.
        moved.clear();
        for (ColliderSlot* c : b->parts)
            if (c->watch.changed()) {
                b->dirty = true;
                if (ownerOf(*c->collider) != b->body) moved.push_back(c);
            }
        for (ColliderSlot* c : b->attached)
            if (c->watch.changed() && ownerOf(*c->collider) != b->body) moved.push_back(c);
        for (ColliderSlot* c : moved)
            detach(s, *c);
        if (b->dirty)
            buildBody(s, *b, gravity_);
        else if (b->watch.changed())
            followObject(s, *b);
        // A trigger joined to a body already in the world has no object yet.
        for (ColliderSlot* c : b->attached)
            if (!c->object || c->watch.changed()) placeAttached(s, *b, *c);
    }
}

void PhysicsWorld::writeBack() {
    WorldState& s = *state_;
    for (auto& b : s.bodies) {
        if (!b->inWorld) continue;
        const btTransform& t = b->rb->getWorldTransform();
        if (!b->kinematic && b->rb->isActive()) showAt(*b, t);
        for (ColliderSlot* c : b->attached)
            c->object->setWorldTransform(t * c->local);
    }
    for (auto& v : s.vehicles)
        if (v->rig && v->acting) v->writeBack();
}

void PhysicsWorld::fixedStepsDone(double fraction) {
    const float f = float(fraction);
    for (auto& b : state_->bodies) {
        if (!b->inWorld || b->kinematic || b->body->isKinematic || !b->rb->isActive() ||
            b->watch.changed())
            continue;
        const btTransform& now = b->rb->getWorldTransform();
        btTransform t;
        t.setOrigin(b->before.getOrigin().lerp(now.getOrigin(), f));
        t.setRotation(b->before.getRotation().slerp(now.getRotation(), f));
        showAt(*b, t);
        b->blended = true;
    }
}

} // namespace furrow
