#pragma once
// The physics world: an engine system that steps the rigid-body simulation
// once per fixed step of game time and then delivers that step's trigger and
// contact events (see docs/physics.md for the rules). Components find it
// through the running engine; create it once, right after the engine:
//
//   Engine engine(store, source, list);
//   PhysicsWorld physics(engine);

#include "platform/Engine.h"
#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace furrow {

class Collider;
class RigidBody;
class Vehicle;

namespace detail {
struct WorldState;
}

struct RayHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;        // from the start of the ray or sweep
    Collider* collider = nullptr; // what was hit
};

struct RayFilter {
    std::uint32_t layers = 0xffffffffu;   // bit i: hit colliders of layer i
    bool triggers = false;                // also hit trigger volumes
    const RigidBody* ignore = nullptr;    // skip this body's colliders
    const Object* ignoreObject = nullptr; // skip colliders on this object and below it
    bool moving = true;                   // also hit colliders of dynamic bodies
};

class PhysicsWorld : public System {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, or null.
    static PhysicsWorld* find();

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 gravity);

    // --- queries, against the world as of the last step
    std::optional<RayHit> raycast(Vec3 from, Vec3 to, const RayFilter& filter = {}) const;
    // Sweeps a ball of that radius from one point to another.
    std::optional<RayHit> sphereCast(Vec3 from, Vec3 to, float radius,
                                     const RayFilter& filter = {}) const;

    // Physics steps run so far.
    long long stepCount() const { return steps_; }
    // Colliders taking part in the simulation.
    std::size_t colliderCount() const;

    // --- System
    void fixedStep(double step) override;
    // Bodies show a pose between the last two steps, so that drawing more often
    // than the simulation steps does not stutter; steps start from the real pose.
    void fixedStepsDone(double fraction) override;
    void sceneUnloading(Scene& scene) override;

  private:
    friend class Collider;
    friend class RigidBody;
    friend class Vehicle;
    friend void teleport(Object& object, Vec3 position, Quat rotation);

    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void addVehicle(Vehicle& vehicle);
    void removeVehicle(Vehicle& vehicle);
    void teleportBody(RigidBody& body);

    // The phases of one step, in the order fixedStep runs them.
    void renewSimulation();    // after a scene change: a fresh simulation
    void followMovedScenery(); // static colliders follow their objects
    void placeWaiting();       // new colliders become scenery or join their bodies
    void showRealPoses();      // bodies shown between frames go back to the last step
    void syncBodies();         // bodies rebuilt or moved to where game code put them
    void prepareVehicles(float step);
    void simulate(float step);
    void writeBack();     // dynamic bodies and wheels move their objects
    void deliverEvents(); // the step's trigger and contact events

    Engine& engine_;
    std::unique_ptr<detail::WorldState> state_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    long long steps_ = 0;
};

} // namespace furrow
