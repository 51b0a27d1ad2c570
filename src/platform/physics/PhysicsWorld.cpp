/*
 * Owns the simulation and the slots through which components take part in it, and runs each fixed
 * step as a chain of phases. Registering a component only creates its slot; shapes and Bullet
 * bodies are made inside the step, when waiting colliders are placed and dirty bodies built. The
 * world state owns the slots and each component points back at its own, so removal clears that
 * pointer before the slot is freed. A scene change replaces the simulation but keeps the slots,
 * from which the next step rebuilds everything.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Vehicle.h"
#include "platform/physics/WorldState.h"

#include <algorithm>

namespace furrow {

using namespace detail;

// Relies on the list being sorted by serial: addCollider appends with a rising counter and removal
// keeps the order. With serials 2, 5 and 9, a search for 6 stops at 9, fails the equality test and
// gives null.
ColliderSlot* WorldState::colliderBySerial(std::uint32_t serial) const {
    auto it = std::lower_bound(colliders.begin(), colliders.end(), serial,
                               [](const auto& slot, std::uint32_t s) { return slot->serial < s; });
    return it != colliders.end() && (*it)->serial == serial ? it->get() : nullptr;
}

namespace {

void createSimulation(WorldState& s, Vec3 gravity) {
    // The filter survives a renewal, since destroySimulation leaves it alone; the new pair cache
    // gets the same one.
    if (!s.filter) s.filter = makePairFilter();
    s.dispatcher = std::make_unique<btCollisionDispatcher>(&s.config);
    s.broadphase = std::make_unique<btDbvtBroadphase>();
    s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s.world = std::make_unique<btDiscreteDynamicsWorld>(s.dispatcher.get(), s.broadphase.get(),
                                                        s.solver.get(), &s.config);
    s.world->setGravity(toBt(gravity));
    s.world->getPairCache()->setOverlapFilterCallback(s.filter.get());
    // Sleeping and static objects keep their bounds; moved ones are updated by hand.
    s.world->setForceUpdateAllAabbs(false);
}

// The world goes before the pieces it was built on.
void destroySimulation(WorldState& s) {
    s.world.reset();
    s.solver.reset();
    s.broadphase.reset();
    s.dispatcher.reset();
}

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), state_(std::make_unique<WorldState>()) {
    createSimulation(*state_, gravity_);
    engine_.addSystem(*this);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.removeSystem(*this);
    WorldState& s = *state_;
    clearSimulation(s);
    // Components may outlive the world, so they must forget their slots before state_ frees them.
    for (auto& c : s.colliders)
        c->collider->slot_.ptr = nullptr;
    for (auto& b : s.bodies)
        b->body->slot_.ptr = nullptr;
    for (auto& v : s.vehicles)
        v->vehicle->slot_.ptr = nullptr;
}

PhysicsWorld* PhysicsWorld::find() {
    return Engine::exists() ? Engine::current().system<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    gravity_ = gravity;
    state_->world->setGravity(toBt(gravity));
    // Bullet's world hands new gravity to active bodies only, so sleeping ones get it here. Bodies
    // not built yet take gravity_ in buildBody.
    for (auto& b : state_->bodies)
        if (b->rb && b->useGravity) b->rb->setGravity(toBt(gravity));
}

std::size_t PhysicsWorld::colliderCount() const {
    std::size_t n = 0;
    // A collider waiting for a switched-off body has no shape and is not counted.
    for (const auto& c : state_->colliders)
        if (c->shape) ++n;
    return n;
}

void PhysicsWorld::sceneUnloading(Scene&) {
    // A fresh simulation per scene: a level played twice in one run behaves
    // exactly as it did the first time.
    state_->freshWorld = true;
}

// ---------------------------------------------------------------- components

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.slot_.ptr) return;
    WorldState& s = *state_;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &collider;
    slot->serial = s.nextSerial++;
    // The slot lives on the heap, so this pointer and the one in the waiting list stay valid when
    // the vector grows.
    collider.slot_.ptr = slot.get();
    wait(s, *slot);
    s.colliders.push_back(std::move(slot));
}

void PhysicsWorld::removeCollider(Collider& collider) {
    ColliderSlot* c = collider.slot_.ptr;
    if (!c) return;
    WorldState& s = *state_;
    detach(s, *c);
    // Must follow detach, which puts the slot on the waiting list; a pointer left there would
    // dangle once the slot is erased below.
    eraseFrom(s.waiting, c);
    dropPairsOf(s, c->serial);
    collider.slot_.ptr = nullptr;
    auto& list = s.colliders;
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }));
}

void PhysicsWorld::addBody(RigidBody& body) {
    if (body.slot_.ptr) return;
    WorldState& s = *state_;
    auto slot = std::make_unique<BodySlot>();
    slot->body = &body;
    slot->serial = s.nextSerial++;
    slot->tag.body = slot.get();
    slot->empty = std::make_unique<btEmptyShape>();
    body.slot_.ptr = slot.get();
    s.bodies.push_back(std::move(slot));
}

void PhysicsWorld::removeBody(RigidBody& body) {
    BodySlot* b = body.slot_.ptr;
    if (!b) return;
    WorldState& s = *state_;
    b->keepVelocities();
    takeOut(s, *b);
    // The vehicle keeps its slot; without a rig, prepareVehicles builds a new one when the body is
    // back in the world.
    if (VehicleSlot* v = b->vehicle) {
        v->rig.reset();
        v->raycaster.reset();
        v->body = nullptr;
    }
    // Its colliders wait, out of the world, until the body comes back.
    for (ColliderSlot* c : b->parts)
        unplace(s, *c);
    // Not detach, which would erase from the list being walked.
    for (ColliderSlot* c : b->attached)
        unplace(s, *c);
    body.slot_.ptr = nullptr;
    auto& list = s.bodies;
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == b; }));
}

void PhysicsWorld::addVehicle(Vehicle& vehicle) {
    if (vehicle.slot_.ptr) return;
    auto slot = std::make_unique<VehicleSlot>();
    slot->vehicle = &vehicle;
    vehicle.slot_.ptr = slot.get();
    state_->vehicles.push_back(std::move(slot));
}

void PhysicsWorld::removeVehicle(Vehicle& vehicle) {
    VehicleSlot* v = vehicle.slot_.ptr;
    if (!v) return;
    WorldState& s = *state_;
    v->release(*s.world);
    // Otherwise the body's next takeOut would call release on a freed slot.
    if (v->body) v->body->vehicle = nullptr;
    vehicle.slot_.ptr = nullptr;
    auto& list = s.vehicles;
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == v; }));
}

// The order matters. Scenery that was scaled or put under a body goes back to waiting, so
// placeWaiting can place it in the same step, and the bodies it joins are marked dirty before
// syncBodies builds them. Real poses return before that too, or a rebuilt body would start from a
// blended one.
void PhysicsWorld::fixedStep(double step) {
    const float dt = float(step);
    if (state_->freshWorld) renewSimulation();
    followMovedScenery();
    placeWaiting();
    showRealPoses();
    syncBodies();
    prepareVehicles(dt);
    simulate(dt);
    writeBack();
    deliverEvents();
}

void PhysicsWorld::renewSimulation() {
    WorldState& s = *state_;
    // Needs the old world, to take the objects out of it, so it runs before the world is
    // destroyed.
    clearSimulation(s);
    destroySimulation(s);
    createSimulation(s, gravity_);
    s.freshWorld = false;
}

void PhysicsWorld::prepareVehicles(float step) {
    WorldState& s = *state_;
    for (auto& v : s.vehicles) {
        const RigidBody* r = v->vehicle->object().get<RigidBody>();
        BodySlot* b = r ? r->slot_.ptr : nullptr;
        if (!b || !b->inWorld) continue;
        if (!v->rig) v->build(*s.world, *b);
        const bool act = !b->kinematic;
        // The rig is added or removed only on a change; adding it every step would make Bullet run
        // it several times per step.
        if (act != v->acting) {
            if (act)
                s.world->addAction(v->rig.get());
            else
                s.world->removeAction(v->rig.get());
            v->acting = act;
        }
        if (act)
            v->prepare(step, gravity_);
        else
            v->vehicle->forwardSpeed_ = 0.0f;
    }
}

void PhysicsWorld::simulate(float step) {
    WorldState& s = *state_;
    // The start of the blend in fixedStepsDone: from x = 2 here to x = 6 after the step, a
    // fraction of 0.25 shows x = 3.
    for (auto& b : s.bodies)
        if (b->inWorld) b->before = b->rb->getWorldTransform();
    // One step of exactly this length: no substeps, no interpolation, so a
    // run is the same bit for bit every time.
    s.world->stepSimulation(step, 0, step);
    // A large batch placed while steps_ is 10 sets the mark to 13, so the tree is rebuilt three
    // steps later; another such batch meanwhile moves the mark on.
    if (steps_ == s.rebalanceAt) static_cast<btDbvtBroadphase&>(*s.broadphase).optimize();
    ++steps_;
}

} // namespace furrow
