/*
 * Checks the generated unit meshes by geometry instead of by stored vertex lists. Convex solids
 * are tested for valid indices, for fitting the unit box, for outward faces and for the exact
 * volume of their faceted form. The sphere gets volume bounds, and the flat shapes are tested for
 * facing up. Further tests cover the limits on segment counts, the reading of shape names and the
 * expansion into unshared triangles with face normals.
 */
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace furrow;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The volume enclosed by the triangles, positive when every face winds
// counter-clockwise seen from outside.
float signedVolume(const MeshData& m) {
    // Sums signed tetrahedra between the origin and each triangle, a . (b x c) / 6. For a closed
    // mesh the parts outside the solid cancel, so the origin need not lie inside. A flipped face
    // subtracts its share, and a missing one leaves its share out, so either shows in the total.
    float v = 0.0f;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
             c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return v;
}

struct SolidCase {
    Shape shape;
    // Zero asks for the shape's default; the cylinder case with 0 expects the volume of a
    // ten-sided prism.
    int segments;
    float volume; // of the solid the mesh approximates, with that many segments
};

class SolidMeshes : public ::testing::TestWithParam<SolidCase> {};

TEST_P(SolidMeshes, AreClosedFitTheUnitBoxAndFaceOutwards) {
    const SolidCase c = GetParam();
    MeshData m = buildMesh(c.shape, c.segments);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Asserted before the loops below use the indices to read positions, so a bad index ends the
    // test instead of reading past the end.
    for (std::uint32_t i : m.indices)
        ASSERT_LT(i, m.positions.size());
    for (Vec3 p : m.positions) {
        EXPECT_LE(glm::abs(p.x), 0.5f + 1e-5f);
        EXPECT_LE(glm::abs(p.y), 0.5f + 1e-5f);
        EXPECT_LE(glm::abs(p.z), 0.5f + 1e-5f);
    }
    // Every face of a convex solid turns away from a point inside it, and
    // the faces together enclose exactly the solid's volume.
    Vec3 inside(0.0f);
    // The average of a convex solid's vertices lies inside it, even if some corners are stored
    // more than once for different faces.
    for (Vec3 p : m.positions)
        inside += p / float(m.positions.size());
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
             c2 = m.positions[m.indices[i + 2]];
        Vec3 normal = glm::cross(b - a, c2 - a);
        // Strictly greater than zero, so a face without area fails too: its cross product is zero.
        EXPECT_GT(glm::dot(normal, (a + b + c2) / 3.0f - inside), 0.0f)
            << shapeName(c.shape) << " face " << i / 3;
    }
    EXPECT_NEAR(signedVolume(m), c.volume, 1e-4f) << shapeName(c.shape);
}

// Area of a regular n-gon with corners at distance r, as n triangles of r * r * sin(2 pi / n) / 2.
// For n = 6 and r = 0.5 that is about 0.6495. The solids are 1 high, so a prism's volume equals
// this area and a cone's is a third of it.
float polygonArea(int n, float r) {
    return 0.5f * float(n) * r * r * std::sin(2.0f * kPi / float(n));
}

INSTANTIATE_TEST_SUITE_P(Shapes, SolidMeshes,
                         ::testing::Values(SolidCase{Shape::Box, 0, 1.0f},
                                           SolidCase{Shape::Wedge, 0, 0.5f},
                                           SolidCase{Shape::Cylinder, 6, polygonArea(6, 0.5f)},
                                           SolidCase{Shape::Cylinder, 0, polygonArea(10, 0.5f)},
                                           SolidCase{Shape::Cone, 8, polygonArea(8, 0.5f) / 3.0f}));

TEST(MeshTest, SphereIsClosedAndRoughlyRound) {
    MeshData m = buildMesh(Shape::Sphere, 16);
    float volume = signedVolume(m);
    // Inscribed in a ball of diameter 1: a little under its volume.
    EXPECT_LT(volume, kPi / 6.0f);
    // The ball's volume is about 0.5236, so the mesh has to enclose between 0.4712 and that.
    // Inward winding would make the sum negative and fail here.
    EXPECT_GT(volume, 0.9f * kPi / 6.0f);
    for (Vec3 p : m.positions)
        EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
}

TEST(MeshTest, PlaneAndTilesAreOneUpwardSquare) {
    for (Shape s : {Shape::Plane, Shape::Tiles}) {
        MeshData m = buildMesh(s);
        ASSERT_EQ(m.indices.size(), 6u);
        for (std::size_t i = 0; i < 6; i += 3) {
            Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                 c = m.positions[m.indices[i + 2]];
            // A positive y means the corners run counter-clockwise seen from above. Checking both
            // triangles catches a square with one half flipped.
            EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
        }
        for (Vec3 p : m.positions)
            EXPECT_EQ(p.y, 0.0f);
    }
}

TEST(MeshTest, SegmentsAreKeptWithinReason) {
    // 2 segments cannot make a solid; 1000 would be a mesh nobody wants.
    EXPECT_EQ(buildMesh(Shape::Cylinder, 2).positions.size(),
              buildMesh(Shape::Cylinder, 3).positions.size());
    // The counts are compared with those at 3 and 64, which pins the limits without fixing how
    // many vertices a cylinder has. The cone check below shows that values between the limits do
    // make a difference.
    EXPECT_EQ(buildMesh(Shape::Cylinder, 1000).positions.size(),
              buildMesh(Shape::Cylinder, 64).positions.size());
    EXPECT_GT(buildMesh(Shape::Cone, 12).indices.size(), buildMesh(Shape::Cone, 6).indices.size());
}

TEST(MeshTest, ShapeNamesReadBackAndUnknownOnesAreRefused) {
    for (Shape s : {Shape::Box, Shape::Cylinder, Shape::Sphere, Shape::Cone, Shape::Wedge,
                    Shape::Plane, Shape::Tiles}) {
        Shape read = Shape::Box;
        EXPECT_TRUE(shapeFromName(shapeName(s), read));
        EXPECT_EQ(read, s);
    }
    // Starts as a shape neither name could stand for, so the last check proves that a refused name
    // leaves the output untouched. "Box" is refused because names are matched by case.
    Shape unchanged = Shape::Cone;
    EXPECT_FALSE(shapeFromName("pyramid", unchanged));
    EXPECT_FALSE(shapeFromName("Box", unchanged));
    EXPECT_EQ(unchanged, Shape::Cone);
}

} // namespace

TEST(MeshTest, FlatTrianglesCarryTheirFacesOutwardNormal) {
    for (Shape s :
         {Shape::Box, Shape::Cylinder, Shape::Sphere, Shape::Cone, Shape::Wedge, Shape::Plane}) {
        const MeshData m = buildMesh(s);
        const std::vector<FlatVertex> flat = flatTriangles(m);
        // One vertex per index: corners shared in the indexed mesh are repeated, so each copy can
        // carry the normal of its own face.
        ASSERT_EQ(flat.size(), m.indices.size()) << shapeName(s);
        for (std::size_t i = 0; i < flat.size(); i += 3) {
            // Taken from the flat positions themselves. A face without area would make normalize
            // divide by zero, and the resulting NaN fails the comparison below.
            const Vec3 winding = glm::cross(flat[i + 1].position - flat[i].position,
                                            flat[i + 2].position - flat[i].position);
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(flat[i + k].position, m.positions[m.indices[i + k]]);
                EXPECT_NEAR(glm::length(flat[i + k].normal), 1.0f, 1e-5f);
                // Along the face's own normal, the way its corners wind.
                EXPECT_NEAR(glm::dot(flat[i + k].normal, glm::normalize(winding)), 1.0f, 1e-5f)
                    << shapeName(s) << " face " << i / 3;
            }
        }
    }
}
