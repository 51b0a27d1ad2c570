#pragma once
// Rigid bodies. A body moves its object and every collider on it and on its
// children. Dynamic bodies are moved by the simulation and write their pose
// back to their object after each physics step; kinematic bodies hold still
// unless game code moves their object, and forces do not move them.

#include "platform/Describe.h"
#include "platform/Math.h"
#include "platform/physics/Collider.h"

namespace furrow {

namespace detail {
struct BodySlot;
}

class RigidBody : public Component {
  public:
    // --- data
    float mass = 1.0f;           // kilograms; 0 or less counts as 1
    bool isKinematic = false;    // held in place, not moved by forces
    bool freezeRotation = false; // the simulation never turns it
    bool useGravity = true;      // falls with the world's gravity
    float drag = 0.0f;           // linear damping, per second
    float angularDrag = 0.05f;   // angular damping, per second
    Vec3 centerOfMass{0.0f};     // in the object's own axes, unscaled

    // --- motion (world axes); takes effect at once, also before the first step
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    Vec3 angularVelocity() const; // radians per second
    void setAngularVelocity(Vec3 velocity);

    // True while the body takes part in the simulation.
    bool inWorld() const { return slot_.ptr != nullptr; }
    // How often teleport has moved it, so that what trails it can jump along
    // instead of sweeping across the gap.
    unsigned jumps() const { return jumps_; }

    void onEnable() override;
    void onDisable() override;
    ~RigidBody() override;

    static void describe(ClassBuilder<RigidBody>& c);

  private:
    friend class PhysicsWorld;
    friend struct detail::BodySlot;
    friend void teleport(Object& object, Vec3 position, Quat rotation);
    detail::Unshared<detail::BodySlot> slot_;
    Vec3 velocity_{0.0f};        // kept while the body is outside the world
    Vec3 angularVelocity_{0.0f}; // likewise
    unsigned jumps_ = 0;         // teleports so far
};

// Moves an object to a world pose as one jump: a body on it loses its
// velocities, its contacts are re-examined at the next step, and a vehicle's
// wheels come back to rest under it. Objects without a body just move.
void teleport(Object& object, Vec3 position, Quat rotation);

} // namespace furrow
