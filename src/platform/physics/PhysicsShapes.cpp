// Shapes and frames: what each collider looks like to the simulation and
// where it stands.

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WorldState.h"

#include <algorithm>
#include <cmath>

namespace furrow::detail {

namespace {

float largest(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

} // namespace

int layerBit(const Collider& c) {
    return int(1u << std::clamp(c.layer, 0, 31));
}

bool layersMeet(const Collider& a, const Collider& b) {
    return (layerBit(a) & b.collisionMask) && (layerBit(b) & a.collisionMask);
}

// Bullet's damping is the fraction of speed lost per second.
float damping(float perSecond) {
    return 1.0f - std::exp(-std::max(perSecond, 0.0f));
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

// Where a collider sits in its body's frame (the centre of mass).
btTransform localToBody(const ColliderSlot& c, const RigidBody& body) {
    return bodyWorld(body).inverse() * shapeWorld(*c.collider);
}

} // namespace furrow::detail
