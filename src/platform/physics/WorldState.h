#pragma once
// Inside the physics world: the simulation's objects behind each component.
// Only the physics sources include this; game code never sees Bullet.

#include "platform/Object.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <array>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace furrow {

class Collider;
class Vehicle;
class Wheel;

namespace detail {

inline btVector3 toBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 toVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// The local placements along an object's chain of parents, so that a move
// made by game code (to the object or to any ancestor) shows at the next step.
// Checked for every collider every step, so the common short chains live
// inline and are compared bit for bit.
class TransformWatch {
  public:
    // Watches from object up to, not including, stop (null: up to the root).
    void capture(const Object& object, const Object* stop);
    bool changed() const;
    // Whether the world scale of the watched object differs from the captured one.
    bool scaleChanged(const Object& object) const { return object.lossyScale() != scale_; }

  private:
    struct Level {
        const Object* object = nullptr;
        const Object* parent = nullptr;
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1.0f};
    };
    static constexpr std::size_t kInline = 4;
    std::array<Level, kInline> near_{}; // the object and its closest ancestors
    std::vector<Level> far_;            // any further ones
    std::size_t count_ = 0;
    Vec3 scale_{1.0f};
};

struct BodySlot;
struct ColliderSlot;
struct VehicleSlot;

// What a simulation object stands for: a body (its colliders by child index)
// or one collider of its own.
struct ObjectTag {
    BodySlot* body = nullptr;         // the body it moves with, if any
    ColliderSlot* collider = nullptr; // null for a body's own compound
};

struct ColliderSlot {
    Collider* collider = nullptr;
    std::uint32_t serial = 0; // registration order; names the collider in pairs
    BodySlot* body = nullptr; // set while attached to a body in the world
    bool trigger = false;     // as built
    ObjectTag tag;
    std::unique_ptr<btTriangleMesh> mesh;           // triangles of a static mesh
    std::unique_ptr<btCollisionShape> shape;        // null while waiting for its body
    std::unique_ptr<btCollisionObject> object;      // own object: static, or a body's trigger
    bool waiting = false;                           // listed in WorldState::waiting
    bool reported = false;                          // its unusable shape has been logged
    btTransform local = btTransform::getIdentity(); // in the body's frame (centre of mass)
    int child = -1;                                 // index in the body's compound shape
    TransformWatch watch; // static: whole chain; on a body: up to the body
};

struct BodySlot {
    RigidBody* body = nullptr;
    std::uint32_t serial = 0;
    ObjectTag tag;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty; // stands in while a body has no collider
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderSlot*> parts;    // solid colliders, in registration order
    std::vector<ColliderSlot*> attached; // trigger colliders riding along
    bool inWorld = false;
    bool dirty = true; // shape or settings must be rebuilt before the next step
    // Settings as built, to notice when game code changes them.
    bool kinematic = false;
    bool freezeRotation = false;
    bool useGravity = true;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    Vec3 centerOfMass{0.0f};
    TransformWatch watch;
    VehicleSlot* vehicle = nullptr;
    // Drawing between steps: the pose before the last step, and whether the
    // object shows a blend of it and the last step's pose just now.
    btTransform before = btTransform::getIdentity();
    bool blended = false;

    static BodySlot* of(const RigidBody& b) { return b.slot_.ptr; }
    // Keeps the velocities in the component while the body is out of the world.
    void keepVelocities() {
        if (!rb) return;
        body->velocity_ = toVec(rb->getLinearVelocity());
        body->angularVelocity_ = toVec(rb->getAngularVelocity());
    }
};

// A closest-hit ray test. Boxes are met by a slab test of the ray against
// the box here: Bullet's iterative ray cast loses millimetres on boxes
// hundreds of metres wide, enough to make resting wheels jitter on a large
// ground.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to) : from(from), to(to) {}
    // Whether the ray may hit this object at all.
    virtual bool accepts(const btCollisionObject& object) const = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;

    btVector3 from;
    btVector3 to;
    btVector3 normal{0, 1, 0}; // world space
    int child = -1;            // compound child index of the hit, if any
};

// A vehicle's ray caster: the wheels see solid colliders only, never their
// own body or trigger volumes.
class WheelRaycaster : public btVehicleRaycaster {
  public:
    WheelRaycaster(btDynamicsWorld& world, const BodySlot& body) : world_(world), body_(body) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

  private:
    btDynamicsWorld& world_;
    const BodySlot& body_;
};

struct VehicleSlot {
    Vehicle* vehicle = nullptr;
    BodySlot* body = nullptr; // while the vehicle's body is in the world
    std::vector<Handle<Wheel>> wheels;
    std::vector<bool> contact; // per wheel, as the last step left it
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> rig;
    bool acting = false; // the rig is an action of the world (dynamic body)

    // Builds the rig on the body (its wheels are read from the objects below).
    void build(btDynamicsWorld& world, BodySlot& body);
    // Takes the rig out of the world; the vehicle keeps its controls.
    void release(btDynamicsWorld& world);
    // Sets engine, brakes, steering and helper forces for the coming step.
    void prepare(float step, Vec3 gravity);
    // Reads speed and wheel poses after a step, moving the wheel objects.
    void writeBack();
    // Wheels back to rest after a jump.
    void reset();
};

// Every step's overlapping collider pairs, keyed by the two serials.
using PairKey = std::pair<std::uint32_t, std::uint32_t>;

struct PairState {
    bool trigger = false; // one of the two is a trigger volume
    int apart = 0;        // steps in a row without contact points (solid pairs)
};

// Bullet's contact pools start at 4,096 entries each, some 4 MB written at
// start-up; a level touches a few hundred, and past the pool Bullet allocates.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

struct WorldState {
    // Declared so that the world goes first and its pieces after it.
    btDefaultCollisionConfiguration config{collisionPools()};
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<BodySlot>> bodies;        // registration order
    std::vector<std::unique_ptr<ColliderSlot>> colliders; // registration (serial) order
    std::vector<std::unique_ptr<VehicleSlot>> vehicles;
    std::vector<ColliderSlot*> waiting; // not in the simulation yet (or waiting for their body)
    std::vector<ColliderSlot*> scenery; // static colliders, watched for moves every step
    std::map<PairKey, PairState> pairs;
    std::uint32_t nextSerial = 1;
    bool freshWorld = false;    // rebuild the simulation before the next step
    long long rebalanceAt = -1; // the step at which to rebalance the broadphase

    ColliderSlot* colliderBySerial(std::uint32_t serial) const;
};

template <class T> void eraseFrom(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// ---- shapes and frames (PhysicsShapes.cpp)
int layerBit(const Collider& c);
bool layersMeet(const Collider& a, const Collider& b);
float damping(float perSecond);
// The simulation's shape of a collider at that scale; on a body a mesh is its
// convex hull, as scenery its triangles (kept in mesh). Null when it has none.
std::unique_ptr<btCollisionShape> makeShape(const Collider& c, Vec3 signedScale, bool onBody,
                                            std::unique_ptr<btTriangleMesh>& mesh);
btTransform shapeWorld(const Collider& c);
btTransform bodyWorld(const RigidBody& b);
btTransform localToBody(const ColliderSlot& c, const RigidBody& body);
RigidBody* ownerOf(const Collider& c);

// ---- keeping the simulation in step with the objects (PhysicsSync.cpp)
void wait(WorldState& s, ColliderSlot& c);
void unplace(WorldState& s, ColliderSlot& c);
void takeOut(WorldState& s, BodySlot& b);
void detach(WorldState& s, ColliderSlot& c);
void clearSimulation(WorldState& s);

// ---- contacts (PhysicsContacts.cpp)
std::unique_ptr<btOverlapFilterCallback> makePairFilter();
ColliderSlot* colliderOf(const btCollisionObject* object, int childIndex);
void dropPairsOf(WorldState& s, std::uint32_t serial);

} // namespace detail
} // namespace furrow
