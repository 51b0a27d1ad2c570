/*
 * Walks an object along the navigation mesh. setDestination() only notes the goal and raises
 * replan_; the next update() with time to spend turns it into corners_, moves along them and turns
 * the object to face its way. at_ is the agent's place on the mesh, and placed_ the object
 * position update() last knew, so a difference from the real one reveals a move made elsewhere. An
 * empty corners_ means there is nowhere to walk.
 */
#include "platform/nav/NavAgent.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace furrow {

namespace {
// How far from the agent the mesh is searched for it or its destination.
const Vec3 kReach(2.0f, 4.0f, 2.0f);
const Vec3 kGoalReach(5.0f, 10.0f, 5.0f);
constexpr float kGroundSnap = 0.5f;
} // namespace

Vec3 NavAgent::onGround(Vec3 meshPoint) const {
    // The mesh follows the ground only to within a cell's height; stand on
    // the real surface where there is one close by.
    const PhysicsWorld* world = PhysicsWorld::find();
    if (!world) return meshPoint;
    RayFilter filter;
    filter.ignoreObject = &object();
    const Vec3 reach(0.0f, kGroundSnap, 0.0f);
    // The ray runs from 0.5 above the mesh point to 0.5 below it; with no hit the mesh height
    // stands.
    if (auto hit = world->raycast(meshPoint + reach, meshPoint - reach, filter)) return hit->point;
    return meshPoint;
}

Vec3 NavAgent::meshPoint() const {
    return object().position() - Vec3(0.0f, baseOffset, 0.0f);
}

bool NavAgent::setDestination(Vec3 dest) {
    const Navigation* nav = Navigation::find();
    if (!nav || !nav->built()) return false;
    destination_ = dest;
    replan_ = true;
    return true;
}

void NavAgent::stop() {
    corners_.clear();
    replan_ = false;
    currentSpeed_ = 0.0f;
    velocity_ = Vec3(0.0f);
}

// Measured along the corners, not straight to the goal. An idle agent given a new goal still reads
// 0 until update() has planned.
float NavAgent::remainingDistance() const {
    if (corners_.empty()) return 0.0f;
    float d = glm::distance(at_.point, corners_.front());
    for (std::size_t i = 1; i < corners_.size(); ++i)
        d += glm::distance(corners_[i - 1], corners_[i]);
    return d;
}

void NavAgent::replan(const Navigation& nav) {
    replan_ = false;
    corners_ = nav.path(at_, nav.locate(destination_, kGoalReach, areaMask), areaMask);
    // The first corner is where the agent stands.
    if (!corners_.empty()) corners_.erase(corners_.begin());
}

void NavAgent::update() {
    const float dt = float(Engine::current().time().deltaTime);
    if (dt <= 0.0f) return;
    const Navigation* nav = Navigation::find();
    if (!nav || !nav->built()) {
        // Forgetting the cell makes the agent look itself up again once a mesh is back; corners_
        // stays, so the walk is then replanned.
        at_ = {};
        velocity_ = Vec3(0.0f);
        return;
    }
    // Placed for the first time, or moved by game code: find it on the mesh.
    if (!at_.cell || object().position() != placed_) {
        at_ = nav->locate(meshPoint(), kReach, areaMask);
        placed_ = object().position();
        if (!at_.cell) {
            velocity_ = Vec3(0.0f);
            return;
        }
        // Old corners led from the old place, so a walk under way is planned afresh, while an idle
        // agent stays idle.
        replan_ = replan_ || !corners_.empty();
    }
    if (replan_) replan(*nav);

    if (!corners_.empty() && remainingDistance() <= stoppingDistance) corners_.clear();
    if (corners_.empty()) {
        currentSpeed_ = 0.0f;
        velocity_ = Vec3(0.0f);
        return;
    }
    // Ease into the walk and, near the end, slow down so as to stop on the spot.
    const float remaining = remainingDistance() - stoppingDistance;
    // Braking from v takes v * v / (2 * acceleration): at acceleration 8 with 1 left, the limit is
    // 4.
    const float wanted =
        std::min(speed, std::sqrt(2.0f * acceleration * std::max(remaining, 0.0f)));
    currentSpeed_ = std::min(wanted, currentSpeed_ + acceleration * dt);
    float budget = currentSpeed_ * dt;
    Vec3 goal = at_.point;
    // One frame may pass several corners: a budget of 0.5 with the next corner 0.3 away leaves 0.2
    // for the leg after it.
    while (budget > 0.0f && !corners_.empty()) {
        const float leg = glm::distance(goal, corners_.front());
        if (leg > budget) {
            goal += (corners_.front() - goal) * (budget / leg);
            break;
        }
        budget -= leg;
        goal = corners_.front();
        corners_.erase(corners_.begin());
    }
    const Vec3 start = at_.point;
    nav->moveAlong(at_, goal, areaMask);
    if (corners_.empty()) currentSpeed_ = 0.0f;

    velocity_ = (at_.point - start) / dt;
    // Recorded before the move, so the next update() does not take this step for one made by game
    // code.
    placed_ = onGround(at_.point) + Vec3(0.0f, baseOffset, 0.0f);
    object().setPosition(placed_);
    Vec3 flat(velocity_.x, 0.0f, velocity_.z);
    if (glm::dot(flat, flat) > 1e-8f) {
        const Quat want = lookRotation(glm::normalize(flat));
        const Quat have = object().rotation();
        // The dot product is the cosine of half the angle. abs() treats q and -q as the same
        // rotation, and min() keeps rounding from pushing acos past 1.
        const float angle = 2.0f * std::acos(std::min(std::abs(glm::dot(have, want)), 1.0f));
        const float step = glm::radians(angularSpeed) * dt;
        // With 90 degrees to turn and a step of 6, slerp goes 1/15 of the way. An angle of 0 takes
        // the first branch, so it never divides.
        object().setRotation(angle <= step ? want : glm::slerp(have, want, step / angle));
    }
}

void NavAgent::onDisable() {
    stop();
}

void NavAgent::describe(ClassBuilder<NavAgent>& c) {
    c.field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("baseOffset", &NavAgent::baseOffset)
        .field("areaMask", &NavAgent::areaMask);
}

} // namespace furrow
