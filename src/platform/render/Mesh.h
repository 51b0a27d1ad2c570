#pragma once
// Unit meshes of the primitives that models are built from. Each fits the
// box from -0.5 to 0.5 on every axis (the plane lies at y = 0), so a part's
// size is simply its scale.

#include "platform/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace furrow {

enum class Shape { Box, Cylinder, Sphere, Cone, Wedge, Plane, Tiles };

// The shape named in content ("box", "cylinder", ...); false for an unknown name.
bool shapeFromName(std::string_view name, Shape& out);
const char* shapeName(Shape shape);

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices; // triangles, counter-clockwise seen from outside
    float radius = 0.0f;                // farthest vertex from the origin
};

// Round shapes take a number of segments around their axis (3 to 64);
// segments 0 picks the shape's low-poly default.
int defaultSegments(Shape shape);
MeshData buildMesh(Shape shape, int segments = 0);

// One corner of a triangle, with the normal of its face: every face is
// shaded flat, so each triangle gets corners of its own and the lighting can
// be worked out once a face instead of once a pixel.
struct FlatVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f}; // unit, outwards
};
std::vector<FlatVertex> flatTriangles(const MeshData& mesh);

} // namespace furrow
