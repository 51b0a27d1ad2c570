/*
 * Places the camera object in each late update that has a target. The target's position and
 * heading are eased into a pivot and a yaw, the player's zoom and orbit turn these into an ideal
 * place, and a swept ball and a downward ray then correct it for walls and ground. Zoom and orbit
 * calls only change fields, which the next lateUpdate reads. The eased state belongs to one target
 * and one teleport count, and snap restarts it when either changes.
 */
#include "platform/physics/FollowCamera.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace furrow {

namespace {

constexpr float kMinPitch = -20.0f;
constexpr float kMaxPitch = 60.0f;

// The shortest turn from one angle to another, in (-pi, pi].
float turnTo(float from, float to) {
    return std::remainder(to - from, glm::two_pi<float>());
}

// Exponential easing that does not depend on the frame rate.
float ease(float rate, float dt) {
    // At rate 10, a 0.1 s frame closes 1 - e^-1 of the gap, about 0.63, and two 0.05 s frames
    // close the same share. A negative rate counts as zero.
    return 1.0f - std::exp(-std::max(rate, 0.0f) * dt);
}

float yawOf(const Object& o) {
    const Vec3 f = o.forward();
    return std::atan2(f.x, f.z);
}

unsigned jumpsOf(const Object& o) {
    const RigidBody* body = o.get<RigidBody>();
    return body ? body->jumps() : 0;
}

} // namespace

Vec3 FollowCamera::lookPoint(const Object& t) const {
    return t.position() + Vec3(0.0f, lookHeight, 0.0f);
}

Vec3 FollowCamera::idealPosition(Vec3 pivot, float heading) const {
    // Pitch is applied first, about the x axis, and yaw then swings the result around the
    // vertical. With the default distances, zoom 1, heading 0 and no orbit, the offset is 3.5 up
    // and 9 towards -z, behind a target facing +z.
    const Quat turn = glm::angleAxis(heading + glm::radians(orbitYaw), Vec3(0, 1, 0)) *
                      glm::angleAxis(glm::radians(orbitPitch), Vec3(1, 0, 0));
    return pivot + turn * Vec3(0.0f, height * zoom, -distance * zoom);
}

void FollowCamera::zoomBy(float factor) {
    zoom = std::clamp(zoom * factor, minZoom, maxZoom);
}

void FollowCamera::orbitBy(float yawDegrees, float pitchDegrees) {
    // Wrapped so that repeated turns do not let the angle grow: 170 plus 30 becomes -160.
    orbitYaw =
        glm::degrees(std::remainder(glm::radians(orbitYaw + yawDegrees), glm::two_pi<float>()));
    orbitPitch = std::clamp(orbitPitch + pitchDegrees, kMinPitch, kMaxPitch);
}

void FollowCamera::resetView() {
    zoom = 1.0f;
    orbitYaw = 0.0f;
    orbitPitch = 0.0f;
}

void FollowCamera::snap() {
    followed_ = target;
    reach_ = 1.0f;
    if (const Object* t = target.get()) {
        jumps_ = jumpsOf(*t);
        headingYaw_ = yawOf(*t);
        pivot_ = t->position();
    }
}

void FollowCamera::lateUpdate() {
    const Object* t = target.get();
    if (!t) return;
    // Has to come before the easing, or the view would glide across the whole length of a
    // teleport.
    if (followed_.get() != t || jumpsOf(*t) != jumps_) snap();
    const float dt = float(Engine::current().time().frameTime);

    // The view turns around an eased copy of the target's position, so that
    // lagging behind in position never adds to lagging behind in heading.
    Vec3 flat = t->forward();
    flat.y = 0.0f;
    // A target pointing almost straight up or down has no usable heading, so the last one is kept.
    if (glm::dot(flat, flat) > 1e-6f)
        headingYaw_ += turnTo(headingYaw_, yawOf(*t)) * ease(headingRate, dt);
    pivot_ = glm::mix(pivot_, t->position(), ease(followRate, dt));

    // A wall pulls the view in at once; once clear it eases back out, so
    // brushing past a post does not make the view jump in and out.
    const Vec3 look = lookPoint(*t);
    const Vec3 out = idealPosition(pivot_, headingYaw_) - look;
    const float length = glm::length(out);
    float reach = 1.0f;
    const PhysicsWorld* world = PhysicsWorld::find();
    RayFilter filter;
    filter.ignore = t->get<RigidBody>();
    filter.moving = false;
    if (world && length > 1e-4f)
        if (auto hit = world->sphereCast(look, look + out, wallMargin, filter))
            reach = hit->distance / length;
    reach_ = reach < reach_ ? reach : reach_ + (reach - reach_) * ease(followRate, dt);

    Vec3 pos = look + out * reach_;
    if (world) {
        // The ray starts no lower than the look point, so ground is still found when the camera
        // itself has sunk beneath it.
        const Vec3 above(pos.x, std::max(pos.y, look.y), pos.z);
        if (auto ground = world->raycast(above, above - Vec3(0.0f, 100.0f, 0.0f), filter))
            pos.y = std::max(pos.y, ground->point.y + groundClearance);
    }
    object().setPosition(pos);
    object().lookAt(look);
}

void FollowCamera::describe(ClassBuilder<FollowCamera>& c) {
    c.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("followRate", &FollowCamera::followRate)
        .field("headingRate", &FollowCamera::headingRate)
        .field("groundClearance", &FollowCamera::groundClearance)
        .field("wallMargin", &FollowCamera::wallMargin)
        .field("zoom", &FollowCamera::zoom)
        .field("minZoom", &FollowCamera::minZoom)
        .field("maxZoom", &FollowCamera::maxZoom)
        .field("orbitYaw", &FollowCamera::orbitYaw)
        .field("orbitPitch", &FollowCamera::orbitPitch)
        .op("ZoomIn", &FollowCamera::zoomIn)
        .op("ZoomOut", &FollowCamera::zoomOut)
        .op("OrbitLeft", &FollowCamera::orbitLeft)
        .op("OrbitRight", &FollowCamera::orbitRight)
        .op("ResetView", &FollowCamera::resetView);
}

} // namespace furrow
