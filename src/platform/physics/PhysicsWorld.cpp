#include "platform/physics/PhysicsWorld.h"

#include "platform/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Vehicle.h"
#include "platform/physics/WorldState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace furrow {

using namespace detail;

namespace {

// Static scenery never meets static scenery, and a body never meets its
// own colliders; everything else goes by layers.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* t0 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* t1 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!t0 || !t1) return true;
        if (t0->body && t0->body == t1->body) return false;
        return t0->body || t1->body;
    }
};

int layerBit(const Collider& c) {
    return int(1u << std::clamp(c.layer, 0, 31));
}

bool layersMeet(const Collider& a, const Collider& b) {
    return (layerBit(a) & b.collisionMask) && (layerBit(b) & a.collisionMask);
}

// The collider a contact point or a ray hit stands for.
ColliderSlot* colliderOf(const btCollisionObject* object, int childIndex) {
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    const auto& parts = tag->body->parts;
    if (childIndex >= 0 && std::size_t(childIndex) < parts.size())
        return parts[std::size_t(childIndex)];
    return parts.size() == 1 ? parts.front() : nullptr;
}

// Bullet's damping is the fraction of speed lost per second.
float damping(float perSecond) {
    return 1.0f - std::exp(-std::max(perSecond, 0.0f));
}

float largest(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, Vec3 signedScale, bool onBody,
                                            std::unique_ptr<btTriangleMesh>& mesh) {
    const Vec3 s = glm::abs(signedScale);
    constexpr float kTiny = 0.001f;
    switch (c.kind()) {
    case Collider::Kind::Box: {
        Vec3 half = glm::max(static_cast<const BoxCollider&>(c).size * s * 0.5f, Vec3(kTiny));
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // The rounding margin lives inside the box; keep it small for thin boxes.
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        return box;
    }
    case Collider::Kind::Sphere: {
        float r = static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z});
        return std::make_unique<btSphereShape>(std::max(r, kTiny));
    }
    case Collider::Kind::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        int axis = std::clamp(cap.direction, 0, 2);
        float r = cap.radius * largest(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        r = std::max(r, kTiny);
        float h = std::max(cap.height * s[axis] - 2.0f * r, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case Collider::Kind::Cylinder: {
        const auto& cyl = static_cast<const CylinderCollider&>(c);
        int axis = std::clamp(cyl.direction, 0, 2);
        float r = std::max(cyl.radius * largest(s[(axis + 1) % 3], s[(axis + 2) % 3]), kTiny);
        Vec3 half(r);
        half[axis] = std::max(cyl.height * s[axis] * 0.5f, kTiny);
        std::unique_ptr<btCollisionShape> shape;
        if (axis == 0)
            shape = std::make_unique<btCylinderShapeX>(toBt(half));
        else if (axis == 2)
            shape = std::make_unique<btCylinderShapeZ>(toBt(half));
        else
            shape = std::make_unique<btCylinderShape>(toBt(half));
        shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        return shape;
    }
    case Collider::Kind::Mesh: {
        const auto& m = static_cast<const MeshCollider&>(c);
        const std::size_t n = m.vertices.size();
        auto vertex = [&](int i) { return toBt(m.vertices[std::size_t(i)] * signedScale); };
        if (onBody) {
            if (n == 0) return nullptr;
            auto hull = std::make_unique<btConvexHullShape>();
            for (std::size_t i = 0; i < n; ++i)
                hull->addPoint(vertex(int(i)), false);
            hull->recalcLocalAabb();
            return hull;
        }
        mesh = std::make_unique<btTriangleMesh>();
        for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            int a = m.triangles[t], b = m.triangles[t + 1], d = m.triangles[t + 2];
            if (std::min({a, b, d}) < 0 || std::size_t(std::max({a, b, d})) >= n) continue;
            mesh->addTriangle(vertex(a), vertex(b), vertex(d));
        }
        if (mesh->getNumTriangles() == 0) {
            mesh.reset();
            return nullptr;
        }
        return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    }
    }
    return nullptr;
}

// The world frame of a collider's shape: its object's placement moved by
// the (scaled) centre offset.
btTransform shapeWorld(const Collider& c) {
    const Object& o = c.object();
    return toBt(o.transformPoint(c.center), o.rotation());
}

// A body's frame in the simulation: its object's placement moved to the
// centre of mass.
btTransform bodyWorld(const RigidBody& b) {
    const Object& o = b.object();
    Quat r = o.rotation();
    return toBt(o.position() + r * b.centerOfMass, r);
}

// Finds the body a collider moves with: the nearest RigidBody at or above it.
RigidBody* ownerOf(const Collider& c) {
    for (const Object* o = &c.object(); o; o = o->parent())
        if (auto* b = o->get<RigidBody>()) return b;
    return nullptr;
}

bool isDynamic(const ColliderSlot& c) {
    return c.body && !c.body->kinematic;
}

} // namespace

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

namespace {

// Where a segment from a to b (in the box's frame) first enters the box, as
// a fraction of its length; false when it misses or starts inside.
bool enterBox(const btVector3& a, const btVector3& b, const btVector3& half, btScalar& fraction,
              btVector3& normal) {
    const btVector3 d = b - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = side;
    return true;
}

} // namespace

bool ClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!accepts(*o)) return false;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    const btTransform& t = o->getWorldTransform();
    const btTransform inv = t.inverse();
    btScalar fraction = 0;
    btVector3 n;
    if (enterBox(inv(from), inv(to),
                 static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), fraction, n) &&
        fraction < m_closestHitFraction) {
        // Bullet asks through a const method, but the callback is ours and
        // not const: record the hit as its own ray test would.
        auto& self = const_cast<ClosestRay&>(*this);
        self.m_closestHitFraction = fraction;
        self.m_collisionObject = o;
        self.normal = t.getBasis() * n;
        self.child = -1;
    }
    return false; // answered exactly here
}

btScalar ClosestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorld ? r.m_hitNormalLocal
                           : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
}

ColliderSlot* WorldState::colliderBySerial(std::uint32_t serial) const {
    auto it = std::lower_bound(colliders.begin(), colliders.end(), serial,
                               [](const auto& slot, std::uint32_t s) { return slot->serial < s; });
    return it != colliders.end() && (*it)->serial == serial ? it->get() : nullptr;
}

} // namespace detail

// ---------------------------------------------------------------- set-up

namespace {

void createSimulation(WorldState& s, Vec3 gravity) {
    if (!s.filter) s.filter = std::make_unique<PairFilter>();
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

void wait(WorldState& s, ColliderSlot& c) {
    if (c.waiting) return;
    c.waiting = true;
    s.waiting.push_back(&c);
}

template <class T> void eraseFrom(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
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

void dropPairsOf(WorldState& s, std::uint32_t serial) {
    for (auto it = s.pairs.begin(); it != s.pairs.end();)
        if (it->first.first == serial || it->first.second == serial)
            it = s.pairs.erase(it);
        else
            ++it;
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
    for (auto& b : state_->bodies)
        if (b->rb && b->useGravity) b->rb->setGravity(toBt(gravity));
}

std::size_t PhysicsWorld::colliderCount() const {
    std::size_t n = 0;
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
    collider.slot_.ptr = slot.get();
    wait(s, *slot);
    s.colliders.push_back(std::move(slot));
}

void PhysicsWorld::removeCollider(Collider& collider) {
    ColliderSlot* c = collider.slot_.ptr;
    if (!c) return;
    WorldState& s = *state_;
    detach(s, *c);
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
    if (VehicleSlot* v = b->vehicle) {
        v->rig.reset();
        v->raycaster.reset();
        v->body = nullptr;
    }
    // Its colliders wait, out of the world, until the body comes back.
    for (ColliderSlot* c : b->parts)
        unplace(s, *c);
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
    if (v->body) v->body->vehicle = nullptr;
    vehicle.slot_.ptr = nullptr;
    auto& list = s.vehicles;
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == v; }));
}

// ---------------------------------------------------------------- building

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

// Where a collider sits in its body's frame (the centre of mass).
btTransform localToBody(const ColliderSlot& c, const RigidBody& body) {
    return bodyWorld(body).inverse() * shapeWorld(*c.collider);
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

// Moves a body to where game code put its object.
void followObject(WorldState& s, BodySlot& b) {
    btRigidBody& rb = *b.rb;
    const btTransform t = bodyWorld(*b.body);
    rb.setWorldTransform(t);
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
    body.force_ = Vec3(0.0f);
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

// ---------------------------------------------------------------- stepping

namespace {

enum class EventKind { Enter, Stay, Exit, Contact };

struct Event {
    EventKind kind = EventKind::Enter;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};

struct Touch {
    PairKey key;
    float distance = 0.0f;
};

// Every collider pair with contact points after a step, deepest point each.
std::vector<Touch> collectTouches(const WorldState& s) {
    std::vector<Touch> touches;
    const int n = s.dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = s.dispatcher->getManifoldByIndexInternal(i);
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderSlot* c0 = colliderOf(m->getBody0(), pt.m_index0);
            ColliderSlot* c1 = colliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || !layersMeet(*c0->collider, *c1->collider)) continue;
            PairKey key = std::minmax(c0->serial, c1->serial);
            touches.push_back({key, pt.getDistance()});
        }
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        return x.key < y.key || (x.key == y.key && x.distance < y.distance);
    });
    // The first of each pair is its deepest point.
    touches.erase(std::unique(touches.begin(), touches.end(),
                              [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                  touches.end());
    return touches;
}

// Solid shapes that lose their contact points for this many steps at most
// are still touching: the simulation drops a resting or rolling body's points
// for a step now and then, and a cone pushed along is one hit, not several.
constexpr int kContactGrace = 5;

// Compares this step's touches with the pairs of the last step. A pair
// begins when two shapes actually overlap and lasts while the simulation
// keeps contact points for it, so resting contact does not flicker.
std::vector<Event> diffPairs(WorldState& s, const std::vector<Touch>& touches) {
    std::vector<Event> events;
    auto old = s.pairs.begin();
    auto now = touches.begin();
    while (old != s.pairs.end() || now != touches.end()) {
        if (now == touches.end() || (old != s.pairs.end() && old->first < now->key)) {
            if (old->second.trigger) {
                events.push_back({EventKind::Exit, old->first.first, old->first.second});
            } else if (++old->second.apart <= kContactGrace) {
                ++old;
                continue;
            }
            old = s.pairs.erase(old);
            continue;
        }
        const auto [a, b] = now->key;
        if (old != s.pairs.end() && old->first == now->key) {
            if (old->second.trigger) events.push_back({EventKind::Stay, a, b});
            old->second.apart = 0;
            ++old;
        } else if (now->distance <= 0.0f) {
            const ColliderSlot* ca = s.colliderBySerial(a);
            const ColliderSlot* cb = s.colliderBySerial(b);
            const bool trigger = ca->trigger || cb->trigger;
            s.pairs.emplace_hint(old, now->key, PairState{trigger});
            if (trigger) {
                events.push_back({EventKind::Enter, a, b});
                events.push_back({EventKind::Stay, a, b});
            } else if (isDynamic(*ca) || isDynamic(*cb)) {
                events.push_back({EventKind::Contact, a, b});
            }
        }
        ++now;
    }
    return events;
}

void callHook(Component& c, EventKind kind, Object& other) {
    switch (kind) {
    case EventKind::Enter:
        c.onTriggerEnter(other);
        break;
    case EventKind::Stay:
        c.onTriggerStay(other);
        break;
    case EventKind::Exit:
        c.onTriggerExit(other);
        break;
    case EventKind::Contact:
        c.onCollisionEnter(other);
        break;
    }
}

// Hands one event to every component of an active receiver, disabled ones
// too: a resting coin's disabled flying behaviour still notices the vehicle
// driving through it. Handlers may switch objects off or destroy them: both
// objects are looked up again before every call.
void deliverTo(const Handle<Object>& receiver, EventKind kind, const Handle<Object>& other) {
    for (std::size_t i = 0;; ++i) {
        Object* o = receiver.get();
        Object* x = other.get();
        if (!o || !x || i >= o->components().size()) return;
        Component& c = *o->components()[i];
        if (o->activeInHierarchy() && !o->destroyPending()) callHook(c, kind, *x);
    }
}

} // namespace

void PhysicsWorld::fixedStep(double step) {
    WorldState& s = *state_;
    if (s.freshWorld) {
        clearSimulation(s);
        destroySimulation(s);
        createSimulation(s, gravity_);
        s.freshWorld = false;
    }
    const float dt = float(step);

    std::vector<ColliderSlot*> moved;
    for (ColliderSlot* c : s.scenery)
        if (c->watch.changed()) moved.push_back(c);
    for (ColliderSlot* c : moved)
        moveStatic(s, *c);
    if (!s.waiting.empty()) {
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
                logLine("The collider on " + c->collider->object().path() +
                        " has no triangles to collide with");
            }
        }
        // Many new static shapes: once the broadphase has filed them among
        // the still ones, rebuild its tree in one go instead of leaving it
        // as lopsided as their order of arrival made it.
        if (s.scenery.size() > sceneryBefore + 16) s.rebalanceAt = steps_ + 3;
    }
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
    for (auto& v : s.vehicles) {
        const RigidBody* r = v->vehicle->object().get<RigidBody>();
        BodySlot* b = r ? r->slot_.ptr : nullptr;
        if (!b || !b->inWorld) continue;
        if (!v->rig) v->build(*s.world, *b);
        const bool act = !b->kinematic;
        if (act != v->acting) {
            if (act)
                s.world->addAction(v->rig.get());
            else
                s.world->removeAction(v->rig.get());
            v->acting = act;
        }
        if (act)
            v->prepare(dt, gravity_);
        else
            v->vehicle->forwardSpeed_ = 0.0f;
    }
    for (auto& b : s.bodies) {
        RigidBody& r = *b->body;
        if (r.force_ != Vec3(0.0f) && b->inWorld && !b->kinematic) {
            b->rb->applyCentralForce(toBt(r.force_));
            b->rb->activate(true);
        }
        r.force_ = Vec3(0.0f);
    }

    // One step of exactly this length: no substeps, no interpolation, so a
    // run is the same bit for bit every time.
    s.world->stepSimulation(dt, 0, dt);
    if (steps_ == s.rebalanceAt) static_cast<btDbvtBroadphase&>(*s.broadphase).optimize();
    ++steps_;

    for (auto& b : s.bodies) {
        if (!b->inWorld) continue;
        const btTransform& t = b->rb->getWorldTransform();
        if (!b->kinematic && b->rb->isActive()) {
            Object& o = b->body->object();
            const Quat r = toQuat(t.getRotation());
            o.setPosition(toVec(t.getOrigin()) - r * b->centerOfMass);
            o.setRotation(r);
            b->watch.capture(o, nullptr);
        }
        for (ColliderSlot* c : b->attached)
            c->object->setWorldTransform(t * c->local);
    }
    for (auto& v : s.vehicles)
        if (v->rig && v->acting) v->writeBack();

    deliverEvents();
}

void PhysicsWorld::deliverEvents() {
    WorldState& s = *state_;
    // The whole step's events are settled before any handler runs.
    const std::vector<Event> events = diffPairs(s, collectTouches(s));
    for (const Event& e : events) {
        // A collider that a handler switched off or destroyed in this step
        // takes part in no further event of it.
        const ColliderSlot* a = s.colliderBySerial(e.a);
        const ColliderSlot* b = s.colliderBySerial(e.b);
        if (!a || !b || a->collider->object().destroyPending() ||
            b->collider->object().destroyPending())
            continue;
        const Handle<Object> objA = &a->collider->object();
        const Handle<Object> objB = &b->collider->object();
        Handle<Object> bodyA, bodyB;
        if (a->body && &a->body->body->object() != objA.get()) bodyA = &a->body->body->object();
        if (b->body && &b->body->body->object() != objB.get()) bodyB = &b->body->body->object();
        deliverTo(objA, e.kind, objB);
        deliverTo(bodyA, e.kind, objB);
        deliverTo(objB, e.kind, objA);
        deliverTo(bodyB, e.kind, objA);
    }
}

// ---------------------------------------------------------------- queries

namespace {

bool passes(const btBroadphaseProxy* proxy, const RayFilter& f) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!(std::uint32_t(proxy->m_collisionFilterGroup) & f.layers)) return false;
    if (!f.triggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    if (f.ignore && tag && tag->body && tag->body->body == f.ignore) return false;
    if (f.ignoreObject && tag) {
        // A body's compound stands for all its colliders: judge it by the body's object.
        const Object& owner =
            tag->collider ? tag->collider->collider->object() : tag->body->body->object();
        if (&owner == f.ignoreObject || owner.isDescendantOf(*f.ignoreObject)) return false;
    }
    return true;
}

struct RayCallback : ClosestRay {
    RayCallback(const btVector3& from, const btVector3& to, const RayFilter& f)
        : ClosestRay(from, to), filter(f) {}
    bool accepts(const btCollisionObject& o) const override {
        return passes(o.getBroadphaseHandle(), filter);
    }
    const RayFilter& filter;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(const RayFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        point = r.m_hitPointLocal;
        normal = normalInWorld ? r.m_hitNormalLocal
                               : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
    const RayFilter& filter;
    const btCollisionObject* object = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
    int child = -1;
};

Collider* hitCollider(const btCollisionObject* o, int child) {
    ColliderSlot* c = o ? colliderOf(o, child) : nullptr;
    return c ? c->collider : nullptr;
}

} // namespace

std::optional<RayHit> PhysicsWorld::raycast(Vec3 from, Vec3 to, const RayFilter& filter) const {
    if (from == to) return std::nullopt;
    RayCallback cb(toBt(from), toBt(to), filter);
    state_->world->rayTest(toBt(from), toBt(to), cb);
    if (!cb.hasHit()) return std::nullopt;
    RayHit hit;
    hit.point = glm::mix(from, to, cb.m_closestHitFraction);
    hit.normal = glm::normalize(toVec(cb.normal));
    hit.distance = glm::length(to - from) * cb.m_closestHitFraction;
    hit.collider = hitCollider(cb.m_collisionObject, cb.child);
    return hit;
}

std::optional<RayHit> PhysicsWorld::sphereCast(Vec3 from, Vec3 to, float radius,
                                               const RayFilter& filter) const {
    if (from == to) return std::nullopt;
    btSphereShape ball(std::max(radius, 0.001f));
    SweepCallback cb(filter);
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(toBt(from));
    b.setOrigin(toBt(to));
    state_->world->convexSweepTest(&ball, a, b, cb);
    if (!cb.hasHit()) return std::nullopt;
    RayHit hit;
    hit.point = toVec(cb.point);
    hit.normal = glm::normalize(toVec(cb.normal));
    hit.distance = glm::length(to - from) * cb.m_closestHitFraction;
    hit.collider = hitCollider(cb.object, cb.child);
    return hit;
}

} // namespace furrow
