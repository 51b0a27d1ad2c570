/*
 * Checks how a tree of engine objects becomes the flat lists a frame is drawn from, and which
 * spheres a view frustum accepts. The scene tests build objects through the engine, call gather
 * once these are set up, and then read the resulting parts, cameras, lighting, emitters and
 * counters. Parts refer to meshes by index into a key list that outlasts one gather, so shapes and
 * segment counts are looked up through it. The frustum test needs no engine and starts from a
 * projection matrix.
 */
#include "platform/render/Camera.h"
#include "platform/render/FrameScene.h"
#include "platform/render/Particles.h"
#include "support/ModelParts.h"
#include "support/Probe.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class FrameSceneTest : public ::testing::Test, public EngineFixture {
  protected:
    // Starts from an empty scene, so the object counts below include just what the test itself
    // creates.
    FrameSceneTest() { engine.loadSceneNow(std::make_unique<Scene>("Frame")); }
    FrameScene scene;
};

TEST_F(FrameSceneTest, PlacesPartsThroughTheHierarchy) {
    Object& root = engine.createObject("Root");
    root.localPosition = Vec3(10, 0, 0);
    root.localRotation = eulerDegrees(Vec3(0, 90, 0));
    root.localScale = Vec3(2);
    Object& child = engine.createObject("Child", &root);
    child.localPosition = Vec3(0, 0, 1);
    child.add<Model>().parts = {modelPart(Shape::Box, Vec3(1, 2, 3), Vec3(0, 1, 0))};
    scene.gather(engine);
    ASSERT_EQ(scene.parts.size(), 1u);
    const PlacedPart& p = scene.parts[0];
    // Child at local z 1, scaled by 2 and turned to +x: 2 units along x;
    // the part's offset of 1 up, scaled: 2 up.
    EXPECT_NEAR(glm::distance(p.center, Vec3(12, 2, 0)), 0.0f, 1e-4f);
    // The unit box's corner reaches the part's corner, scaled by the parent.
    Vec3 corner = Vec3(p.world * Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // Half of the part's size is (0.5, 1, 1.5); the parent's scale of 2 makes it (1, 2, 3), about
    // 3.74 from the centre.
    EXPECT_NEAR(glm::distance(corner, p.center), glm::length(Vec3(1, 2, 3)), 1e-4f);
    // The unit box's half diagonal, 0.866, times the longest scaled side, 3 * 2 = 6, gives about
    // 5.2. That is more than the true 3.74, so the sphere still holds the part however it is
    // turned.
    EXPECT_NEAR(p.radius, glm::length(Vec3(0.5f)) * 6.0f, 1e-4f) << "bounded by its longest side";
}

TEST_F(FrameSceneTest, SkipsWhatIsNotShownAndCountsEveryObject) {
    Object& shown = engine.createObject("Shown");
    shown.add<Model>().parts = {modelPart(Shape::Cone, Vec3(1))};
    Object& hidden = engine.createObject("Hidden");
    hidden.add<Model>().parts = {modelPart(Shape::Box, Vec3(1))};
    engine.createObject("UnderHidden", &hidden).add<Model>().parts = {
        modelPart(Shape::Box, Vec3(1))};
    // Also takes UnderHidden out of the active count, since it hangs below this object. Off stays
    // active with its model disabled, which leaves Shown and Off as the two active objects out of
    // four.
    hidden.setActive(false);
    Object& off = engine.createObject("Off");
    off.add<Model>().parts = {modelPart(Shape::Box, Vec3(1))};
    off.get<Model>()->setEnabled(false);
    scene.gather(engine);
    ASSERT_EQ(scene.parts.size(), 1u);
    EXPECT_EQ(scene.meshKeys()[std::size_t(scene.parts[0].mesh)].first, Shape::Cone);
    EXPECT_EQ(scene.objects, 4);
    EXPECT_EQ(scene.activeObjects, 2);
}

TEST_F(FrameSceneTest, ReusesMeshesAndGivesRoundShapesAFarVersion) {
    Model& m = engine.createObject("Props").add<Model>();
    m.parts = {modelPart(Shape::Cylinder, Vec3(1)), modelPart(Shape::Cylinder, Vec3(2)),
               modelPart(Shape::Cylinder, Vec3(1)), modelPart(Shape::Box, Vec3(1))};
    // Size is no part of a mesh's key, as it goes into the world matrix, but the segment count is.
    // The third cylinder therefore needs a mesh of its own, and its far version has half of the 20
    // segments.
    m.parts[2].segments = 20;
    scene.gather(engine);
    const auto& p = scene.parts;
    EXPECT_EQ(p[0].mesh, p[1].mesh);
    EXPECT_NE(p[0].mesh, p[2].mesh);
    EXPECT_NE(p[0].farMesh, p[0].mesh);
    EXPECT_EQ(scene.meshKeys()[std::size_t(p[2].farMesh)].second, 10);
    EXPECT_EQ(p[3].farMesh, p[3].mesh) << "a box has nothing to leave out";
    const std::size_t keys = scene.meshKeys().size();
    // Gathering an unchanged scene again must find the existing keys; otherwise the list would
    // grow with each frame.
    scene.gather(engine);
    EXPECT_EQ(scene.meshKeys().size(), keys);
}

TEST_F(FrameSceneTest, FindsCamerasLightingEffectsAndSeeThroughParts) {
    Object& eye = engine.createObject("Eye");
    Camera& cam = eye.add<Camera>();
    Object& sun = engine.createObject("Sun");
    sun.localRotation = eulerDegrees(Vec3(90, 0, 0)); // straight down
    sun.add<Sun>().intensity = 0.5f;
    Object& glass = engine.createObject("Glass");
    glass.add<Model>().parts = {
        modelPart(Shape::Box, Vec3(1), Vec3(0), Vec4(0.5f, 0.8f, 1.0f, 0.5f)),
        modelPart(Shape::Tiles, Vec3(4, 0, 4))};
    engine.createObject("Idle").add<ParticleEmitter>();
    Object& busyObject = engine.createObject("Busy");
    // Switched off while it is set up, because the burst comes out on activation and has to see
    // the burst count first.
    busyObject.setActive(false);
    ParticleEmitter& busy = busyObject.add<ParticleEmitter>();
    busy.burst = 5;
    busyObject.setActive(true);
    scene.gather(engine);
    EXPECT_EQ(scene.cameras, (std::vector<Camera*>{&cam}));
    EXPECT_NEAR(scene.lighting.sunDirection.y, -1.0f, 1e-5f);
    EXPECT_NEAR(scene.lighting.sunColor.r, 0.5f, 1e-5f);
    EXPECT_EQ(scene.emitters, (std::vector<const ParticleEmitter*>{&busy}))
        << "an emitter without particles has nothing to draw";
    EXPECT_TRUE(scene.parts[0].transparent());
    EXPECT_FALSE(scene.parts[1].transparent());
    EXPECT_GT(scene.parts[1].material.color2.a, 0.0f) << "ground tiles get a checker of their own";
}

TEST(FrustumTest, KeepsSpheresThatTouchTheView) {
    Mat4 viewProjection = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    // With 90 degrees and a square aspect, the side planes lie where |x| equals the depth. At
    // depth 10, x = 10.5 is 0.35 outside the plane, within a radius of 1, while x = 20 is 7.07
    // outside. At z = -150 the far plane is 50 away, so a radius of 60 reaches it and 1 does not.
    Frustum f = Frustum::fromMatrix(viewProjection); // looking down -z
    struct Case {
        Vec3 center;
        float radius;
        bool touches;
    };
    const Case cases[] = {
        {{0, 0, -10}, 1, true},       // straight ahead
        {{0, 0, 10}, 1, false},       // behind
        {{0, 0, -150}, 1, false},     // beyond the far plane
        {{0, 0, -150}, 60, true},     // ... but big enough to reach into the view
        {{20, 0, -10}, 1, false},     // off to the side
        {{10.5f, 0, -10}, 1, true},   // straddling the side plane
        {{0, 0, -0.5f}, 0.2f, false}, // before the near plane
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.touches(c.center, c.radius), c.touches)
            << c.center.x << "," << c.center.y << "," << c.center.z << " r " << c.radius;
}

} // namespace
