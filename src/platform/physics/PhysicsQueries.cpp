// Queries: rays and sweeps against the world as the last step left it.

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WorldState.h"

#include <LinearMath/btAabbUtil2.h>
#include <algorithm>

namespace furrow {

using namespace detail;

namespace detail {

// Settles box shapes here and leaves other shapes to Bullet's own ray test. The ray is moved into
// the box's frame, where the box lines up with the axes; that move keeps lengths, so the fraction
// found there also holds in the world.
bool ClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!accepts(*o)) return false;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    const btTransform& t = o->getWorldTransform();
    const btTransform inv = t.inverse();
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    btScalar fraction = 1;
    btVector3 n(0, 0, 0);
    // Bullet's slab test gives no normal for a ray that starts inside the
    // box: such a ray passes out through it unseen, as through the faces of
    // any other shape. Its normals point into the box.
    if (btRayAabb(inv(from), inv(to), -half, half, fraction, n) && !n.isZero() &&
        fraction < m_closestHitFraction) {
        // Bullet asks through a const method, but the callback is ours and
        // not const: record the hit as its own ray test would.
        auto& self = const_cast<ClosestRay&>(*this);
        // Both fields matter: hasHit looks at m_collisionObject, and later candidates are measured
        // against the fraction. After a hit at 0.4, a box at 0.6 is dropped.
        self.m_closestHitFraction = fraction;
        self.m_collisionObject = o;
        self.normal = t.getBasis() * -n;
        // A lone box has no child index; colliderOf finds it through the tag's collider or the
        // body's single part.
        self.child = -1;
    }
    return false; // answered exactly here
}

btScalar ClosestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorld ? r.m_hitNormalLocal
                           : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // For a compound shape Bullet puts the child's index here, which colliderOf uses to pick the
    // body's part.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
}

} // namespace detail

namespace {

// Shared by rays and sweeps, so both obey a RayFilter alike. Objects without a tag are judged by
// layer and trigger flag alone.
bool passes(const btBroadphaseProxy* proxy, const RayFilter& f) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!(std::uint32_t(proxy->m_collisionFilterGroup) & f.layers)) return false;
    if (!f.triggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    if (f.ignore && tag && tag->body && tag->body->body == f.ignore) return false;
    // Only dynamic bodies drop out here; kinematic bodies and static scenery can still be hit.
    if (!f.moving && tag && tag->body && !tag->body->kinematic) return false;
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
    // Held by reference, so the filter must outlive the callback; both queries keep the callback
    // within their own call.
    const RayFilter& filter;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(const RayFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        // Despite its name, this point is already in world space, so unlike the normal it is never
        // rotated.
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

// Gives null when no single collider can be named, such as a body with several parts and no valid
// child index, so a hit may carry a null collider.
Collider* hitCollider(const btCollisionObject* o, int child) {
    ColliderSlot* c = o ? colliderOf(o, child) : nullptr;
    return c ? c->collider : nullptr;
}

} // namespace

std::optional<RayHit> PhysicsWorld::raycast(Vec3 from, Vec3 to, const RayFilter& filter) const {
    // A ray of no length has no direction to test along, so it counts as a miss.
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
    // The floor keeps a zero or negative radius from giving Bullet a degenerate ball.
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
    // This is how far the ball's centre travels, while the point lies on the surface it touched. A
    // ball of radius 0.3 swept 10 units towards a wall 5 away stops at fraction 0.47: distance
    // 4.7, point at 5.
    hit.distance = glm::length(to - from) * cb.m_closestHitFraction;
    hit.collider = hitCollider(cb.object, cb.child);
    return hit;
}

} // namespace furrow
