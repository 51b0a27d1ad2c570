/*
 * Runs wheeled vehicles on Bullet's raycast vehicle, where each wheel is a downward ray with a
 * spring and not a body of its own. Enabling a Vehicle copies its mass settings to the RigidBody
 * and registers it with the physics world. build then makes the rig from the wheel objects; around
 * each step, prepare turns the stored controls into forces and writeBack copies wheel poses and
 * contacts out. The contact flags link one step to the next: writeBack stores them and the
 * following prepare relies on them. Wheel indices must match between the rig, the handles and
 * those flags.
 */
#include "platform/physics/Vehicle.h"

#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WorldState.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace furrow {

using namespace detail;

namespace {

// Below this speed (m/s) the vehicle counts as standing: the pedal that
// braked now drives the other way, and with nothing pressed it is held.
constexpr float kStandingSpeed = 0.5f;
// Also the limit under which the brake control adds the slope hold in prepare.
constexpr float kHoldSpeed = 0.8f;

float curveAt(const std::vector<Vec2>& curve, float x) {
    if (curve.empty() || x < 0.0f) return curve.empty() ? 0.0f : curve.front().y;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const Vec2 a = curve[i - 1], b = curve[i];
        // Two points with the same x would divide by zero, so the later one's value is taken.
        if (x <= b.x) return b.x > a.x ? glm::mix(a.y, b.y, (x - a.x) / (b.x - a.x)) : b.y;
    }
    return 0.0f;
}

// Moves towards the target without overshooting it; maxStep must not be negative.
float approach(float value, float target, float maxStep) {
    return value + std::clamp(target - value, -maxStep, maxStep);
}

struct WheelRay : ClosestRay {
    WheelRay(const btVector3& from, const btVector3& to, const BodySlot& b)
        : ClosestRay(from, to), body(b) {}
    // Colliders are matched to the vehicle by the body in their tag, so every part of its own body
    // is passed over. An object without a tag still counts as ground.
    bool accepts(const btCollisionObject& o) const override {
        if (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        auto* tag = static_cast<const ObjectTag*>(o.getUserPointer());
        return !(tag && tag->body == &body);
    }
    const BodySlot& body;
};

} // namespace

// ---------------------------------------------------------------- rig

namespace detail {

// Bullet takes a non-null return as a hit and derives the spring length from the hit fraction, so
// the result is filled only when something was met.
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
    WheelRay ray(from, to, body_);
    world_.rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, ray.m_closestHitFraction);
    result.m_hitNormalInWorld = ray.normal.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

// Leaves the new rig outside the world's actions, with acting false. Disabled wheels are left out.
void VehicleSlot::build(btDynamicsWorld& world, BodySlot& b) {
    body = &b;
    b.vehicle = this;
    Vehicle& v = *vehicle;
    const Object& vo = v.object();
    std::vector<Wheel*> found;
    vo.getAllInChildren(found);
    wheels.clear();
    for (Wheel* w : found)
        if (w->isActiveAndEnabled()) wheels.emplace_back(w);

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = v.suspensionStiffness;
    tuning.m_suspensionCompression = v.suspensionCompression;
    tuning.m_suspensionDamping = v.suspensionRelaxation;
    tuning.m_maxSuspensionTravelCm = v.suspensionTravel * 100.0f;
    tuning.m_frictionSlip = v.frictionSlip;
    // Generous: a wheel landing from a jump may carry several times the weight.
    tuning.m_maxSuspensionForce = v.mass * 9.81f * 4.0f;

    raycaster = std::make_unique<WheelRaycaster>(world, b);
    rig = std::make_unique<btRaycastVehicle>(tuning, b.rb.get(), raycaster.get());
    // X is the sideways axis, y up and z forward; prepare reads the matching basis columns.
    rig->setCoordinateSystem(0, 1, 2);
    // Forces do not wake a sleeping body in Bullet, so a parked vehicle that fell asleep would
    // ignore its engine.
    b.rb->forceActivationState(DISABLE_DEACTIVATION);

    const Quat toVehicle = glm::inverse(vo.rotation());
    const Vec3 origin = vo.position();
    for (const Handle<Wheel>& h : wheels) {
        Wheel& w = *h;
        // The mount is read only once: writeBack moves the wheel objects, so reading them again on
        // a rebuild would take a steered, compressed pose for the resting one.
        if (!w.mounted_) {
            w.mount_ = toVehicle * (w.object().position() - origin);
            w.mountRotation_ = toVehicle * w.object().rotation();
            w.mounted_ = true;
        }
    }
    // The springs already carry the vehicle at rest, so the wheel objects
    // mark the resting wheel centres: each spring is set up already
    // compressed by its share of the weight, wheels ahead of the centre of
    // mass sharing one part and those behind it the rest.
    const float comZ = b.centerOfMass.z;
    float frontZ = 0.0f, rearZ = 0.0f;
    int front = 0, rear = 0;
    for (const Handle<Wheel>& h : wheels) {
        const float z = h->mount_.z;
        if (z > comZ) {
            frontZ += z;
            ++front;
        } else {
            rearZ += z;
            ++rear;
        }
    }
    // With wheels on one side of the centre of mass only, that side carries everything.
    float frontShare = front ? 1.0f : 0.0f;
    if (front && rear) {
        frontZ /= float(front);
        rearZ /= float(rear);
        // Lever rule between the mean axle positions: with the front at 2, the rear at -1 and the
        // centre of mass at 0, the front carries 1/3 and the rear 2/3. A wheel level with the
        // centre counts as rear, so the divisor stays positive.
        frontShare = std::clamp((comZ - rearZ) / (frontZ - rearZ), 0.0f, 1.0f);
    }
    const float stiffness = std::max(v.suspensionStiffness, 1.0f);
    for (const Handle<Wheel>& h : wheels) {
        Wheel& w = *h;
        const bool ahead = w.mount_.z > comZ;
        const float share = ahead ? frontShare / float(front) : (1.0f - frontShare) / float(rear);
        // Stiffness is per unit of mass, so the mass cancels out. One of four evenly loaded wheels
        // at stiffness 30 sags 9.81 * 0.25 / 30, about 0.08 m.
        const float sag = std::min(9.81f * share / stiffness, v.suspensionTravel);
        // The spring's upper end, relative to the centre of mass because that is the origin of
        // Bullet's body frame. Going down from it by the compressed length leads back to the
        // mount.
        const Vec3 hardPoint =
            w.mount_ + Vec3(0.0f, v.suspensionRestLength - sag, 0.0f) - b.centerOfMass;
        btWheelInfo& info = rig->addWheel(toBt(hardPoint), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                          v.suspensionRestLength, w.radius, tuning, w.steered);
        info.m_rollInfluence = v.rollInfluence;
        info.m_raycastInfo.m_suspensionLength = v.suspensionRestLength - sag;
    }
    // No wheel counts as grounded until the first writeBack, so the first prepare adds no hold or
    // anti-roll force.
    contact.assign(wheels.size(), false);
    acting = false;
}

// The world keeps a plain pointer to an action, so the rig must be taken out before it is
// destroyed. A second call does nothing.
void VehicleSlot::release(btDynamicsWorld& world) {
    if (acting && rig) world.removeAction(rig.get());
    acting = false;
}

void VehicleSlot::prepare(float step, Vec3 gravity) {
    Vehicle& v = *vehicle;
    btRigidBody& rb = *body->rb;
    const btMatrix3x3& basis = rb.getCenterOfMassTransform().getBasis();
    const btVector3 forward = basis.getColumn(2);
    const btVector3 up = basis.getColumn(1);
    const float speed = forward.dot(rb.getLinearVelocity());
    v.forwardSpeed_ = speed;

    // Converts km/h to m/s; the floor of 1 km/h keeps the divisions below finite.
    const float top = std::max(v.topSpeed, 1.0f) / 3.6f;
    const float reverseTop = std::max(v.reverseSpeed, 1.0f) / 3.6f;
    const float fraction = std::clamp(std::abs(speed) / top, 0.0f, 1.0f);
    const float maxAngle =
        glm::radians(glm::mix(v.maxSteerAngle, v.steerAngleAtTopSpeed, fraction));
    // The steering limit narrows with speed: 35 and 12 degrees give 23.5 at half the top speed.
    // The wheels then turn towards it at a limited rate, 1.5 degrees per step at 90 degrees per
    // second and 60 steps per second.
    v.steerAngle_ = approach(v.steerAngle_, v.steer_ * maxAngle, glm::radians(v.steerSpeed) * step);

    const int n = rig->getNumWheels();
    int driven = 0, grounded = 0;
    for (int i = 0; i < n; ++i) {
        // A wheel object may be gone while its place in the rig remains, so the handle is tested
        // first.
        if (wheels[std::size_t(i)] && wheels[std::size_t(i)]->driven) ++driven;
        if (contact[std::size_t(i)]) ++grounded;
    }
    const float weight = v.mass * glm::length(gravity);
    const float rolling = v.rollingResistance * weight;

    // Pedals: a pedal against the motion brakes until the vehicle stands,
    // then drives that way; with nothing pressed the engine slows it and, at
    // a crawl, the brakes hold it.
    float drive = 0.0f, brakeTotal = rolling;
    bool hold = false;
    const float throttle = v.throttle_;
    // The brake control outranks the throttle: drive stays zero while it is pressed.
    if (v.brake_ > 0.0f) {
        brakeTotal = v.brakeForce * v.brake_;
        hold = std::abs(speed) < kHoldSpeed;
    } else if (throttle > 0.0f) {
        if (speed < -kStandingSpeed)
            brakeTotal = v.brakeForce * throttle;
        else
            drive = v.engineForce * throttle * curveAt(v.engineCurve, speed / top);
    } else if (throttle < 0.0f) {
        // Mirrors the forward case. With the defaults, full reverse from standstill gives 9000 *
        // 0.6 = 5400 N, fading to zero at the reverse top speed.
        if (speed > kStandingSpeed)
            brakeTotal = v.brakeForce * -throttle;
        else
            drive = -v.engineForce * v.reverseForce * -throttle *
                    curveAt(v.engineCurve, -speed / reverseTop);
    } else if (std::abs(speed) < kHoldSpeed) {
        brakeTotal = v.brakeForce;
        hold = true;
    } else {
        brakeTotal = v.engineBraking + rolling;
    }

    for (int i = 0; i < n; ++i) {
        const Wheel* w = wheels[std::size_t(i)].get();
        const bool isDriven = w && w->driven && driven > 0;
        // While the engine pulls, driven wheels get no brake and the others only their share of
        // rolling resistance.
        const float force = isDriven ? drive / float(driven) : 0.0f;
        // Bullet's brake is the most impulse a wheel may take in one step.
        const float brake =
            (force != 0.0f ? 0.0f : (drive != 0.0f ? rolling : brakeTotal)) / float(n);
        rig->applyEngineForce(force, i);
        // Force times step gives the impulse: 30000 N over four wheels at 1/60 s is 125 N s each.
        rig->setBrake(brake * step, i);
        if (w && w->steered) rig->setSteeringValue(v.steerAngle_, i);
    }

    // At least half the wheels must touch, two of four for example. This also ensures there is a
    // contact normal to average below.
    if (grounded * 2 >= n && n > 0) {
        // Held brakes on a slope: the raycast wheels only stop motion that
        // has already begun, so cancel the pull along the ground up to what
        // the brakes could hold.
        if (hold) {
            btVector3 normal(0, 0, 0);
            for (int i = 0; i < n; ++i)
                if (contact[std::size_t(i)])
                    normal += rig->getWheelInfo(i).m_raycastInfo.m_contactNormalWS;
            normal.normalize();
            btVector3 g = toBt(gravity);
            btVector3 along = g - normal * normal.dot(g);
            btVector3 holdForce = -along * v.mass;
            const float limit = v.brakeForce;
            // Shortens the force to the limit but keeps its direction, so a slope too steep for
            // the brakes still lets the vehicle slide.
            if (holdForce.length() > limit) holdForce *= limit / holdForce.length();
            rb.applyCentralForce(holdForce);
        }
        // Anti-roll: each axle's two springs share their load, so the body
        // leans less in turns and over kerbs.
        for (int i = 0; i < n; ++i) {
            const Wheel* wi = wheels[std::size_t(i)].get();
            // Starting from the negative x side alone handles each pair once; a partner must be on
            // the other side and within 0.2 m along z.
            if (!wi || wi->mount_.x >= 0.0f) continue;
            for (int j = 0; j < n; ++j) {
                const Wheel* wj = wheels[std::size_t(j)].get();
                if (!wj || wj->mount_.x <= 0.0f || std::abs(wj->mount_.z - wi->mount_.z) > 0.2f)
                    continue;
                const btWheelInfo& a = rig->getWheelInfo(i);
                const btWheelInfo& c = rig->getWheelInfo(j);
                const bool ta = contact[std::size_t(i)], tc = contact[std::size_t(j)];
                const float full = v.suspensionRestLength + v.suspensionTravel;
                // A wheel in the air counts as fully extended.
                const float la = ta ? a.m_raycastInfo.m_suspensionLength : full;
                const float lc = tc ? c.m_raycastInfo.m_suspensionLength : full;
                // Lengths of 0.20 and 0.25 m with antiRoll 8 and 3000 kg give 1200 N, pushing the
                // body up over the shorter spring and down over the longer one.
                const float f = (lc - la) * v.antiRoll * v.mass;
                const btVector3 com = rb.getCenterOfMassPosition();
                if (ta) rb.applyForce(up * f, a.m_raycastInfo.m_hardPointWS - com);
                if (tc) rb.applyForce(up * -f, c.m_raycastInfo.m_hardPointWS - com);
                break;
            }
        }
    }
}

// Must run after the step and before the next prepare, which needs these contacts.
void VehicleSlot::writeBack() {
    btRigidBody& rb = *body->rb;
    const Quat chassis = toQuat(rb.getCenterOfMassTransform().getRotation());
    for (int i = 0; i < rig->getNumWheels(); ++i) {
        btWheelInfo& info = rig->getWheelInfo(i);
        // Read before the transform update below, which clears the flag.
        contact[std::size_t(i)] = info.m_raycastInfo.m_isInContact;
        rig->updateWheelTransform(i, false);
        // Keep the rolled angle small so it never loses precision.
        info.m_rotation = std::remainder(info.m_rotation, glm::two_pi<float>());
        Wheel* w = wheels[std::size_t(i)].get();
        if (!w) continue;
        w->grounded_ = contact[std::size_t(i)];
        w->steerAngle_ = info.m_steering;
        w->spinAngle_ = info.m_rotation;
        // Applied right to left: the authored rotation, the roll about the axle, then the
        // steering. Steering first would leave the roll axis behind and make a turned wheel
        // wobble.
        const Quat turn = glm::angleAxis(w->steerAngle_, Vec3(0, 1, 0)) *
                          glm::angleAxis(w->spinAngle_, Vec3(1, 0, 0));
        w->object().setPosition(toVec(info.m_worldTransform.getOrigin()));
        w->object().setRotation(chassis * turn * w->mountRotation_);
    }
}

void VehicleSlot::reset() {
    if (!rig) return;
    rig->resetSuspension();
    for (int i = 0; i < rig->getNumWheels(); ++i) {
        // Bullet keeps turning an airborne wheel by its last rotation step, so old spin would
        // carry on after the jump.
        rig->getWheelInfo(i).m_deltaRotation = 0.0f;
        rig->getWheelInfo(i).m_raycastInfo.m_isInContact = false;
    }
    vehicle->forwardSpeed_ = 0.0f;
    // Passes the cleared contacts on to the flags and wheels, so the next prepare does not act on
    // ground left behind.
    writeBack();
}

} // namespace detail

// ---------------------------------------------------------------- components

void Wheel::describe(ClassBuilder<Wheel>& c) {
    c.field("radius", &Wheel::radius)
        .field("steered", &Wheel::steered)
        .field("driven", &Wheel::driven);
}

// The values stay in force until the next call, so a caller that stops must send zeros itself.
void Vehicle::setControls(float throttle, float steer, float brake) {
    throttle_ = std::clamp(throttle, -1.0f, 1.0f);
    steer_ = std::clamp(steer, -1.0f, 1.0f);
    brake_ = std::clamp(brake, 0.0f, 1.0f);
}

// Empty while there is no slot. Destroyed wheels are skipped, so positions here may differ from
// rig indices.
std::vector<Wheel*> Vehicle::wheels() const {
    std::vector<Wheel*> out;
    if (slot_.ptr)
        for (const Handle<Wheel>& w : slot_.ptr->wheels)
            if (w) out.push_back(w.get());
    return out;
}

int Vehicle::groundedWheels() const {
    int n = 0;
    for (const Wheel* w : wheels())
        if (w->grounded()) ++n;
    return n;
}

void Vehicle::onEnable() {
    // The vehicle's tuning is the one place its body's mass lives.
    if (auto* body = object().get<RigidBody>()) {
        body->mass = mass;
        body->centerOfMass = centerOfMass;
        body->angularDrag = angularDamping;
    }
    // Comes after the copy above, so the body already has its new values when the vehicle
    // registers.
    if (auto* w = PhysicsWorld::find()) w->addVehicle(*this);
}

void Vehicle::onDisable() {
    if (slot_.ptr)
        if (auto* w = PhysicsWorld::find()) w->removeVehicle(*this);
}

// Covers a vehicle destroyed while its slot is still set; the world may already be gone by then.
Vehicle::~Vehicle() {
    if (slot_.ptr)
        if (auto* w = PhysicsWorld::find()) w->removeVehicle(*this);
}

// build copies the suspension, grip and roll influence values into the rig, while prepare reads
// the engine, brake, steering and anti-roll values on each call.
void Vehicle::describe(ClassBuilder<Vehicle>& c) {
    c.field("mass", &Vehicle::mass)
        .field("centerOfMass", &Vehicle::centerOfMass)
        .field("engineForce", &Vehicle::engineForce)
        .field("engineCurve", &Vehicle::engineCurve)
        .field("topSpeed", &Vehicle::topSpeed)
        .field("reverseSpeed", &Vehicle::reverseSpeed)
        .field("reverseForce", &Vehicle::reverseForce)
        .field("brakeForce", &Vehicle::brakeForce)
        .field("engineBraking", &Vehicle::engineBraking)
        .field("rollingResistance", &Vehicle::rollingResistance)
        .field("maxSteerAngle", &Vehicle::maxSteerAngle)
        .field("steerAngleAtTopSpeed", &Vehicle::steerAngleAtTopSpeed)
        .field("steerSpeed", &Vehicle::steerSpeed)
        .field("suspensionRestLength", &Vehicle::suspensionRestLength)
        .field("suspensionTravel", &Vehicle::suspensionTravel)
        .field("suspensionStiffness", &Vehicle::suspensionStiffness)
        .field("suspensionCompression", &Vehicle::suspensionCompression)
        .field("suspensionRelaxation", &Vehicle::suspensionRelaxation)
        .field("frictionSlip", &Vehicle::frictionSlip)
        .field("rollInfluence", &Vehicle::rollInfluence)
        .field("antiRoll", &Vehicle::antiRoll)
        .field("angularDamping", &Vehicle::angularDamping);
}

} // namespace furrow
