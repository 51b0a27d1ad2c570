#pragma once
// Colliders: the shapes that bodies touch with and trigger volumes. A
// collider sits on an object and is placed by that object's world transform
// (position, rotation and scale) plus its own offset. It belongs to the
// nearest RigidBody on its object or an ancestor; without one it is static
// scenery that still follows its object when game code moves it.

#include "platform/Describe.h"
#include "platform/Math.h"

#include <cstdint>
#include <vector>

namespace furrow {

class RigidBody;

namespace detail {
struct ColliderSlot;

// A pointer that a copied component does not share: a copy of a prefab
// starts outside the physics world, whatever its original was doing.
template <class T> struct Unshared {
    T* ptr = nullptr;
    Unshared() = default;
    Unshared(const Unshared&) {}
    Unshared& operator=(const Unshared&) { return *this; }
};
} // namespace detail

class Collider : public Component {
  public:
    enum class Kind { Box, Sphere, Capsule, Cylinder, Mesh };

    // --- data
    bool isTrigger = false; // a volume that reports overlaps and blocks nothing
    Vec3 center{0.0f};      // offset in the object's own axes, scaled with it
    float friction = 0.6f;  // sliding friction against other shapes
    int layer = 0;          // 0..31
    int collisionMask = -1; // bit i set: meets colliders of layer i
    bool walkable = false;  // part of the navigation mesh when the level loads

    virtual Kind kind() const = 0;

    // The shape's surface as world-space triangles (three points each).
    virtual void appendTriangles(std::vector<Vec3>& out) const = 0;

    // The body this collider moves with, or null for static scenery.
    RigidBody* attachedBody() const;
    // True while the collider takes part in the simulation.
    bool inWorld() const { return slot_.ptr != nullptr; }

    void onEnable() override;
    void onDisable() override;
    ~Collider() override;

  protected:
    // Registers the fields every collider has.
    template <class C> static void describeCommon(ClassBuilder<C>& c) {
        c.template field<bool>("isTrigger", &Collider::isTrigger)
            .template field<Vec3>("center", &Collider::center)
            .template field<float>("friction", &Collider::friction)
            .template field<int>("layer", &Collider::layer)
            .template field<int>("collisionMask", &Collider::collisionMask)
            .template field<bool>("walkable", &Collider::walkable);
    }
    // The world placement of the shape's own frame (centre applied, no scale).
    Mat4 shapeFrame() const;

  private:
    friend class PhysicsWorld;
    detail::Unshared<detail::ColliderSlot> slot_;
};

class BoxCollider : public Collider {
  public:
    Vec3 size{1.0f}; // full edge lengths before the object's scale

    Kind kind() const override { return Kind::Box; }
    void appendTriangles(std::vector<Vec3>& out) const override;
    static void describe(ClassBuilder<BoxCollider>& c);
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    Kind kind() const override { return Kind::Sphere; }
    void appendTriangles(std::vector<Vec3>& out) const override;
    static void describe(ClassBuilder<SphereCollider>& c);
};

// Capsules and cylinders stand along one of the object's axes.
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f; // end to end, caps included
    int direction = 1;   // 0 = x, 1 = y, 2 = z

    Kind kind() const override { return Kind::Capsule; }
    void appendTriangles(std::vector<Vec3>& out) const override;
    static void describe(ClassBuilder<CapsuleCollider>& c);
};

class CylinderCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // 0 = x, 1 = y, 2 = z

    Kind kind() const override { return Kind::Cylinder; }
    void appendTriangles(std::vector<Vec3>& out) const override;
    static void describe(ClassBuilder<CylinderCollider>& c);
};

// A triangle mesh. Without a rigid body it is exact static scenery; on a
// rigid body the simulation uses the convex hull of its points.
class MeshCollider : public Collider {
  public:
    std::vector<Vec3> vertices; // in the object's own axes
    std::vector<int> triangles; // three vertex indices per triangle

    Kind kind() const override { return Kind::Mesh; }
    void appendTriangles(std::vector<Vec3>& out) const override;
    static void describe(ClassBuilder<MeshCollider>& c);
};

} // namespace furrow
