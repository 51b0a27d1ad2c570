#pragma once
// Wheeled vehicles on the simulation's raycast vehicle. A Vehicle sits on an
// object with a RigidBody and drives the Wheel objects below it. Everything
// that makes one vehicle feel different from another is a field of the
// Vehicle, set in its prefab; speeds are in km/h, forces in newtons.

#include "platform/Describe.h"
#include "platform/Math.h"
#include "platform/physics/Collider.h"

#include <vector>

namespace furrow {

namespace detail {
struct VehicleSlot;
}

// One wheel; its object marks where the wheel's centre sits when the vehicle
// stands at rest. The simulation turns and steers the object, so a wheel
// model placed under it spins and steers with it.
class Wheel : public Component {
  public:
    float radius = 0.5f;  // metres
    bool steered = false; // turned by the steering
    bool driven = false;  // gets engine force

    // --- state, written after each physics step
    bool grounded() const { return grounded_; }
    float steerAngle() const { return steerAngle_; } // radians, positive to the right
    float spinAngle() const { return spinAngle_; }   // radians rolled forward

    static void describe(ClassBuilder<Wheel>& c);

  private:
    friend struct detail::VehicleSlot;
    bool mounted_ = false;           // mount below has been read from the object
    Vec3 mount_{0.0f};               // rest position in the vehicle's axes
    Quat mountRotation_{1, 0, 0, 0}; // authored rotation in the vehicle's axes
    bool grounded_ = false;
    float steerAngle_ = 0.0f;
    float spinAngle_ = 0.0f;
};

class Vehicle : public Component {
  public:
    // --- body
    float mass = 3000.0f;                // kilograms; replaces the RigidBody's mass
    Vec3 centerOfMass{0.0f, 0.4f, 0.0f}; // in the object's axes; low keeps it upright

    // --- engine
    float engineForce = 9000.0f; // at standstill, shared by the driven wheels
    // (fraction of top speed, fraction of engine force) points, straight
    // lines between them; past the last point there is no force.
    std::vector<Vec2> engineCurve{{0.0f, 1.0f}, {0.7f, 0.85f}, {1.0f, 0.0f}};
    float topSpeed = 30.0f;           // km/h
    float reverseSpeed = 10.0f;       // km/h
    float reverseForce = 0.6f;        // fraction of engine force when backing up
    float brakeForce = 30000.0f;      // all wheels together
    float engineBraking = 3000.0f;    // slows the vehicle when nothing is pressed
    float rollingResistance = 0.015f; // fraction of the weight

    // --- steering
    float maxSteerAngle = 35.0f;        // degrees, at walking pace
    float steerAngleAtTopSpeed = 12.0f; // degrees, falling linearly to here
    float steerSpeed = 90.0f;           // degrees per second the wheels turn

    // --- suspension and tyres
    float suspensionRestLength = 0.3f;  // metres of spring above each wheel
    float suspensionTravel = 0.2f;      // metres it may compress or extend
    float suspensionStiffness = 30.0f;  // per unit of mass
    float suspensionCompression = 3.0f; // damping while compressing
    float suspensionRelaxation = 4.5f;  // damping while extending
    float frictionSlip = 1.2f;          // tyre grip, about a friction coefficient
    float rollInfluence = 0.1f;         // 0: sideways grip never rolls the body
    float antiRoll = 8.0f;              // resists leaning in turns, per unit of mass
    float angularDamping = 0.3f;        // per second; replaces the RigidBody's angularDrag

    // --- controls, usually written by a VehicleDriver
    // throttle in -1..1 (negative brakes, then reverses), steer in -1..1
    // (positive to the right), brake in 0..1.
    void setControls(float throttle, float steer, float brake);
    float throttle() const { return throttle_; }
    float steer() const { return steer_; }
    float brake() const { return brake_; }

    // --- state
    // Signed speed along the vehicle's forward axis, metres per second.
    float forwardSpeed() const { return forwardSpeed_; }
    float speedKmh() const { return forwardSpeed_ * 3.6f; }
    // The wheels under the vehicle, in hierarchy order, while it is in the world.
    std::vector<Wheel*> wheels() const;
    int groundedWheels() const;

    void onEnable() override;
    void onDisable() override;
    ~Vehicle() override;

    static void describe(ClassBuilder<Vehicle>& c);

  private:
    friend class PhysicsWorld;
    friend struct detail::VehicleSlot;
    detail::Unshared<detail::VehicleSlot> slot_;
    float throttle_ = 0.0f;
    float steer_ = 0.0f;
    float brake_ = 0.0f;
    float steerAngle_ = 0.0f;   // radians the steered wheels point now
    float forwardSpeed_ = 0.0f; // as of the last step
};

} // namespace furrow
