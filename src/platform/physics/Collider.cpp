/*
 * Turns box, sphere, capsule, cylinder and mesh colliders into world-space triangles, and enters
 * and removes colliders in the physics world. The four primitive shapes share shapeFrame, which
 * carries position and rotation but no scale, so each multiplies the object's scale into its
 * dimensions before calling box or prism. Meshes go through the full world matrix instead.
 * Triangles are appended to the caller's list, which lets Navigation gather many colliders into
 * one.
 */
#include "platform/physics/Collider.h"

#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldState.h"

#include <array>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace furrow {

namespace {

Vec3 at(const Mat4& frame, Vec3 p) {
    return Vec3(frame * Vec4(p, 1.0f));
}

// Appends a triangle wound so that it faces away from inside.
void outward(std::vector<Vec3>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
    // The test holds for convex shapes with inside strictly within them; a flat shape gives zero
    // and keeps the order it came in.
    if (glm::dot(glm::cross(b - a, c - a), a - inside) < 0.0f) std::swap(b, c);
    out.insert(out.end(), {a, b, c});
}

void box(std::vector<Vec3>& out, const Mat4& frame, Vec3 half) {
    std::array<Vec3, 8> p;
    // Bits 0, 1 and 2 of i pick the positive side of x, y and z: corner 5 is (+x, -y, +z).
    for (int i = 0; i < 8; ++i)
        p[std::size_t(i)] = at(frame, Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                           i & 4 ? half.z : -half.z));
    const Vec3 mid = at(frame, Vec3(0.0f));
    // Each face by the corner bits it shares: axis bit set or clear.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // u and v are the bits of the other two axes. For axis 0, side 1, the corners run 1,
            // 3, 7, 5, which goes round the face, so the diagonal a-c splits it into two
            // triangles. Opposite faces come out in the same order, so outward has to turn one of
            // them.
            const int bit = 1 << axis, u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
            const int base = side ? bit : 0;
            const Vec3 a = p[std::size_t(base)], b = p[std::size_t(base | u)],
                       c = p[std::size_t(base | u | v)], d = p[std::size_t(base | v)];
            outward(out, a, b, c, mid);
            outward(out, a, c, d, mid);
        }
}

// An upright prism standing along one axis of the frame.
void prism(std::vector<Vec3>& out, const Mat4& frame, int axis, float radius, float half) {
    constexpr int kSides = 12;
    // Taking the other two axes cyclically lets one routine serve all three directions.
    const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
    auto ring = [&](int i, float h) {
        const float t = glm::two_pi<float>() * float(i) / float(kSides);
        Vec3 p(0.0f);
        p[ua] = radius * std::cos(t);
        p[va] = radius * std::sin(t);
        p[axis] = h;
        return at(frame, p);
    };
    const Vec3 mid = at(frame, Vec3(0.0f));
    Vec3 topCentre(0.0f), bottomCentre(0.0f);
    topCentre[axis] = half;
    bottomCentre[axis] = -half;
    const Vec3 top = at(frame, topCentre), bottom = at(frame, bottomCentre);
    // Each side adds two wall triangles and one for each end cap, 48 in all. The ring's points lie
    // on the radius, so the flat walls between them run slightly inside the true circle.
    for (int i = 0; i < kSides; ++i) {
        const Vec3 a0 = ring(i, -half), a1 = ring(i + 1, -half);
        const Vec3 b0 = ring(i, half), b1 = ring(i + 1, half);
        outward(out, a0, a1, b1, mid);
        outward(out, a0, b1, b0, mid);
        outward(out, top, b0, b1, mid);
        outward(out, bottom, a1, a0, mid);
    }
}

// The larger scale across the axis, so uneven scaling never makes the prism too thin: scale (2, 1,
// 3) along axis 1 gives 3.
float across(Vec3 s, int axis) {
    return std::max(std::abs(s[(axis + 1) % 3]), std::abs(s[(axis + 2) % 3]));
}

} // namespace

// Null while the collider has no slot in the world, or its slot has no body.
RigidBody* Collider::attachedBody() const {
    return slot_.ptr && slot_.ptr->body ? slot_.ptr->body->body : nullptr;
}

// Scale is left out of the axes, so callers must apply it to their sizes themselves.
Mat4 Collider::shapeFrame() const {
    const Object& o = object();
    return glm::translate(Mat4(1.0f), o.transformPoint(center)) * glm::mat4_cast(o.rotation());
}

void Collider::onEnable() {
    if (auto* w = PhysicsWorld::find()) w->addCollider(*this);
}

void Collider::onDisable() {
    // The world is looked up afresh and may be gone already, in which case there is nothing to
    // remove from.
    if (slot_.ptr)
        if (auto* w = PhysicsWorld::find()) w->removeCollider(*this);
}

Collider::~Collider() {
    if (slot_.ptr)
        if (auto* w = PhysicsWorld::find()) w->removeCollider(*this);
}

void BoxCollider::appendTriangles(std::vector<Vec3>& out) const {
    box(out, shapeFrame(), size * glm::abs(object().lossyScale()) * 0.5f);
}

// Stands in the enclosing cube, turned with the object: radius 0.5 at scale (1, 2, 1) gives a cube
// 2 wide.
void SphereCollider::appendTriangles(std::vector<Vec3>& out) const {
    const Vec3 s = glm::abs(object().lossyScale());
    box(out, shapeFrame(), Vec3(radius * std::max({s.x, s.y, s.z})));
}

void CapsuleCollider::appendTriangles(std::vector<Vec3>& out) const {
    // Clamping keeps the axis a valid index into the scale; a direction of 5 is read as 2.
    const int axis = std::clamp(direction, 0, 2);
    const Vec3 s = object().lossyScale();
    // Height counts as the full length, end to end, and the ends come out flat rather than
    // rounded.
    prism(out, shapeFrame(), axis, radius * across(s, axis), height * std::abs(s[axis]) * 0.5f);
}

void CylinderCollider::appendTriangles(std::vector<Vec3>& out) const {
    const int axis = std::clamp(direction, 0, 2);
    const Vec3 s = object().lossyScale();
    prism(out, shapeFrame(), axis, radius * across(s, axis), height * std::abs(s[axis]) * 0.5f);
}

void MeshCollider::appendTriangles(std::vector<Vec3>& out) const {
    // The centre offset is applied before the world matrix, so it is scaled and rotated with the
    // vertices.
    const Mat4 world = object().worldMatrix() * glm::translate(Mat4(1.0f), center);
    const std::size_t n = vertices.size();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // A triangle with an index outside the vertices is dropped whole; the others still go in,
        // wound as the mesh gives them.
        if (std::min({a, b, c}) < 0 || std::size_t(std::max({a, b, c})) >= n) continue;
        out.insert(out.end(),
                   {at(world, vertices[std::size_t(a)]), at(world, vertices[std::size_t(b)]),
                    at(world, vertices[std::size_t(c)])});
    }
}

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    describeCommon(c);
    c.field("size", &BoxCollider::size);
}

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    describeCommon(c);
    c.field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    describeCommon(c);
    // Direction is stored as given, and its range is enforced on use in appendTriangles.
    c.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void CylinderCollider::describe(ClassBuilder<CylinderCollider>& c) {
    describeCommon(c);
    c.field("radius", &CylinderCollider::radius)
        .field("height", &CylinderCollider::height)
        .field("direction", &CylinderCollider::direction);
}

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) {
    describeCommon(c);
    c.field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles);
}

} // namespace furrow
