#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace furrow {

namespace {

constexpr struct {
    Shape shape;
    const char* name;
} kShapeNames[] = {
    {Shape::Box, "box"},     {Shape::Cylinder, "cylinder"}, {Shape::Sphere, "sphere"},
    {Shape::Cone, "cone"},   {Shape::Wedge, "wedge"},       {Shape::Plane, "plane"},
    {Shape::Tiles, "tiles"},
};

struct Builder {
    MeshData mesh;

    std::uint32_t vertex(Vec3 p) {
        mesh.positions.push_back(p);
        return static_cast<std::uint32_t>(mesh.positions.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    MeshData finish() {
        for (Vec3 p : mesh.positions)
            mesh.radius = std::max(mesh.radius, glm::length(p));
        return std::move(mesh);
    }
};

Vec3 onCircle(int i, int segments, float y, float radius = 0.5f) {
    float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(segments);
    return Vec3(radius * std::cos(a), y, radius * std::sin(a));
}

MeshData box() {
    Builder b;
    std::uint32_t v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = b.vertex(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    b.quad(v[0], v[4], v[6], v[2]); // -x
    b.quad(v[1], v[3], v[7], v[5]); // +x
    b.quad(v[0], v[1], v[5], v[4]); // -y
    b.quad(v[2], v[6], v[7], v[3]); // +y
    b.quad(v[0], v[2], v[3], v[1]); // -z
    b.quad(v[4], v[5], v[7], v[6]); // +z
    return b.finish();
}

MeshData plane() {
    Builder b;
    b.quad(b.vertex({-0.5f, 0, -0.5f}), b.vertex({-0.5f, 0, 0.5f}), b.vertex({0.5f, 0, 0.5f}),
           b.vertex({0.5f, 0, -0.5f}));
    return b.finish();
}

// Ramp: full height at the back (-z), down to nothing at the front (+z).
MeshData wedge() {
    Builder b;
    std::uint32_t bl = b.vertex({-0.5f, -0.5f, -0.5f}), br = b.vertex({0.5f, -0.5f, -0.5f});
    std::uint32_t fl = b.vertex({-0.5f, -0.5f, 0.5f}), fr = b.vertex({0.5f, -0.5f, 0.5f});
    std::uint32_t tl = b.vertex({-0.5f, 0.5f, -0.5f}), tr = b.vertex({0.5f, 0.5f, -0.5f});
    b.quad(bl, br, fr, fl); // bottom
    b.quad(bl, tl, tr, br); // back
    b.quad(tl, fl, fr, tr); // slope
    b.triangle(bl, fl, tl); // left
    b.triangle(br, tr, fr); // right
    return b.finish();
}

MeshData cylinder(int n) {
    Builder b;
    std::uint32_t bottom = b.vertex({0, -0.5f, 0}), top = b.vertex({0, 0.5f, 0});
    std::uint32_t first = static_cast<std::uint32_t>(b.mesh.positions.size());
    for (int i = 0; i < n; ++i) {
        b.vertex(onCircle(i, n, -0.5f));
        b.vertex(onCircle(i, n, 0.5f));
    }
    for (int i = 0; i < n; ++i) {
        std::uint32_t lo = first + 2 * std::uint32_t(i), hi = lo + 1;
        std::uint32_t lo2 = first + 2 * std::uint32_t((i + 1) % n), hi2 = lo2 + 1;
        b.quad(lo, hi, hi2, lo2);
        b.triangle(bottom, lo, lo2);
        b.triangle(top, hi2, hi);
    }
    return b.finish();
}

MeshData cone(int n) {
    Builder b;
    std::uint32_t bottom = b.vertex({0, -0.5f, 0}), apex = b.vertex({0, 0.5f, 0});
    std::uint32_t first = static_cast<std::uint32_t>(b.mesh.positions.size());
    for (int i = 0; i < n; ++i)
        b.vertex(onCircle(i, n, -0.5f));
    for (int i = 0; i < n; ++i) {
        std::uint32_t a = first + std::uint32_t(i), c = first + std::uint32_t((i + 1) % n);
        b.triangle(bottom, a, c);
        b.triangle(apex, c, a);
    }
    return b.finish();
}

MeshData sphere(int n) {
    Builder b;
    const int rings = std::max(2, n / 2);
    std::uint32_t south = b.vertex({0, -0.5f, 0}), north = b.vertex({0, 0.5f, 0});
    std::uint32_t first = static_cast<std::uint32_t>(b.mesh.positions.size());
    for (int r = 1; r < rings; ++r) {
        float lat = std::numbers::pi_v<float> * (float(r) / float(rings) - 0.5f);
        for (int i = 0; i < n; ++i)
            b.vertex(onCircle(i, n, 0.5f * std::sin(lat), 0.5f * std::cos(lat)));
    }
    auto at = [&](int ring, int i) { return first + std::uint32_t((ring - 1) * n + (i % n)); };
    for (int i = 0; i < n; ++i) {
        b.triangle(south, at(1, i), at(1, i + 1));
        b.triangle(north, at(rings - 1, i + 1), at(rings - 1, i));
        for (int r = 1; r + 1 < rings; ++r)
            b.quad(at(r, i), at(r + 1, i), at(r + 1, i + 1), at(r, i + 1));
    }
    return b.finish();
}

} // namespace

bool shapeFromName(std::string_view name, Shape& out) {
    for (const auto& s : kShapeNames)
        if (name == s.name) {
            out = s.shape;
            return true;
        }
    return false;
}

const char* shapeName(Shape shape) {
    for (const auto& s : kShapeNames)
        if (s.shape == shape) return s.name;
    return "box";
}

int defaultSegments(Shape shape) {
    switch (shape) {
    case Shape::Cylinder:
    case Shape::Cone:
        return 10;
    case Shape::Sphere:
        return 8;
    default:
        return 0;
    }
}

MeshData buildMesh(Shape shape, int segments) {
    int n = segments > 0 ? std::clamp(segments, 3, 64) : defaultSegments(shape);
    switch (shape) {
    case Shape::Box:
        return box();
    case Shape::Cylinder:
        return cylinder(n);
    case Shape::Sphere:
        return sphere(n);
    case Shape::Cone:
        return cone(n);
    case Shape::Wedge:
        return wedge();
    case Shape::Plane:
    case Shape::Tiles:
        return plane();
    }
    return box();
}

std::vector<FlatVertex> flatTriangles(const MeshData& mesh) {
    std::vector<FlatVertex> out;
    out.reserve(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.positions[mesh.indices[i]];
        const Vec3 b = mesh.positions[mesh.indices[i + 1]];
        const Vec3 c = mesh.positions[mesh.indices[i + 2]];
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        for (Vec3 p : {a, b, c})
            out.push_back({p, n});
    }
    return out;
}

} // namespace furrow
