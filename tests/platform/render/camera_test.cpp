/*
 * Checks which cameras a frame uses and how they convert between world, viewport and screen,
 * without opening a window or creating a renderer. Tests add cameras to an empty scene, then ask
 * mainCamera for the leading one or gather a FrameScene for the drawing list. The conversion tests
 * compare against values worked out by hand.
 */
#include "platform/render/Camera.h"
#include "platform/render/FrameScene.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class CameraTest : public ::testing::Test, public EngineFixture {
  protected:
    CameraTest() { engine.loadSceneNow(std::make_unique<Scene>("Cameras")); }
    Camera& camera(const std::string& name, float depth, ViewRect rect = {}) {
        Camera& c = engine.createObject(name).add<Camera>();
        c.depth = depth;
        c.viewport = rect;
        return c;
    }
    // The cameras a frame draws with, in order.
    std::vector<Camera*> drawing() {
        // A new FrameScene per call, so the list reflects the depths and active states of that
        // moment.
        FrameScene frame;
        frame.gather(engine);
        return frame.cameras;
    }
    // The upper right corner, as viewport y grows upwards. In a 1280 x 720 window it starts at x =
    // 960 and measures 320 x 180.
    const ViewRect corner{Vec2(0.75f, 0.75f), Vec2(0.25f, 0.25f)};
};

TEST_F(CameraTest, TheActiveFullWindowCameraOfGreatestDepthDrawsTheWorld) {
    EXPECT_EQ(mainCamera(engine), nullptr);
    Camera& low = camera("Low", 0);
    Camera& high = camera("High", 5);
    Camera& map = camera("Map", 9, corner);
    EXPECT_EQ(mainCamera(engine), &high) << "a corner camera never draws the world";
    // Low is active but missing from the list: the main camera comes first, then the corner
    // cameras above it by rising depth.
    EXPECT_EQ(drawing(), (std::vector<Camera*>{&high, &map}));

    // Deactivating the object and disabling the component, two lines on, must both take a camera
    // out of the choice.
    high.object().setActive(false);
    EXPECT_EQ(mainCamera(engine), &low);
    low.setEnabled(false);
    EXPECT_EQ(mainCamera(engine), &map) << "with no full-window camera the deepest one leads";
    EXPECT_EQ(drawing(), (std::vector<Camera*>{&map}));
}

TEST_F(CameraTest, CornerCamerasBelowTheMainOneAreHiddenByIt) {
    Camera& main = camera("Main", 3);
    Camera& under = camera("Under", 1, corner);
    Camera& over = camera("Over", 4, corner);
    Camera& top = camera("Top", 8, corner);
    (void)under;
    EXPECT_EQ(drawing(), (std::vector<Camera*>{&main, &over, &top}));
}

TEST_F(CameraTest, EqualDepthsGoToTheLastInHierarchyOrder) {
    camera("First", 2);
    Camera& second = camera("Second", 2);
    EXPECT_EQ(mainCamera(engine), &second);
}

TEST_F(CameraTest, ScreenPixelsMapToViewportCoordinates) {
    const Vec2 window(1280, 720);
    Camera& full = camera("Full", 0);
    Camera& map = camera("Map", 1, corner);
    struct Case {
        Camera* cam;
        Vec2 pixel;
        Vec2 viewport;
    };
    // For the last case, x is (640 - 960) / 320 = -1. The pixel lies at 0.5 of the window's
    // height, so y is (0.5 - 0.75) / 0.25 = -1. Points outside are not clamped.
    const Case cases[] = {
        {&full, {0, 720}, {0, 0}},          // bottom-left corner
        {&full, {1280, 0}, {1, 1}},         // top-right corner
        {&full, {640, 180}, {0.5f, 0.75f}}, // y grows upwards
        {&map, {960, 180}, {0, 0}},         // the map's own bottom-left
        {&map, {1120, 90}, {0.5f, 0.5f}},   {&map, {640, 360}, {-1, -1}}, // outside it: beyond 0..1
    };
    for (const Case& c : cases) {
        Vec2 v = c.cam->screenToViewport(c.pixel, window);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-5f) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(v.y, c.viewport.y, 1e-5f) << c.pixel.x << "," << c.pixel.y;
    }
    // The window's size the game knows is the default.
    engine.input().screenSize = Vec2(800, 600);
    EXPECT_NEAR(full.screenToViewport(Vec2(400, 150)).y, 0.75f, 1e-5f);
    EXPECT_EQ(map.pixelRect(window).size, Vec2(320, 180));
}

TEST_F(CameraTest, TheViewKeepsRightOnTheRightAndUpOnTop) {
    const Vec2 window(1280, 720);
    Camera& c = camera("Eye", 0);
    c.object().setPosition(Vec3(10, 2, 0));
    c.object().setRotation(eulerDegrees(Vec3(0, 90, 0))); // looking along +x
    const Object& o = c.object();
    // Facing +x, the camera has its right towards -z, so a mirrored view would fail here. The z of
    // a viewport point is the distance ahead, 10 for this one and negative behind the camera.
    Vec3 ahead = c.worldToViewport(o.position() + o.forward() * 10.0f, window);
    Vec3 right = c.worldToViewport(o.position() + o.forward() * 10.0f + o.right() * 2.0f, window);
    Vec3 above = c.worldToViewport(o.position() + o.forward() * 10.0f + Vec3(0, 2, 0), window);
    Vec3 behind = c.worldToViewport(o.position() - o.forward() * 10.0f, window);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(right.x, 0.55f);
    EXPECT_NEAR(right.y, 0.5f, 1e-4f);
    EXPECT_GT(above.y, 0.55f);
    EXPECT_LT(behind.z, 0.0f);
}

TEST_F(CameraTest, ProjectionFollowsTheFieldOfViewAndClipPlanes) {
    Camera& c = camera("Eye", 0);
    c.fieldOfView = 90.0f;
    c.nearClipPlane = 1.0f;
    c.farClipPlane = 10.0f;
    Mat4 p = c.projectionMatrix(2.0f);
    // The vertical scale is 1 / tan of half the field of view; the horizontal one is that divided
    // by the aspect ratio of 2, hence 0.5.
    EXPECT_NEAR(p[1][1], 1.0f, 1e-5f); // tan(45 degrees) = 1
    EXPECT_NEAR(p[0][0], 0.5f, 1e-5f);
    // A point on the far plane lands at depth 1, one on the near plane at -1.
    Vec4 atFar = p * Vec4(0, 0, -10, 1);
    // These points are in view space, which looks along -z, although objects in the world face +z.
    Vec4 atNear = p * Vec4(0, 0, -1, 1);
    EXPECT_NEAR(atFar.z / atFar.w, 1.0f, 1e-5f);
    EXPECT_NEAR(atNear.z / atNear.w, -1.0f, 1e-5f);
    c.orthographic = true;
    c.orthographicSize = 5.0f;
    // The orthographic size is half the visible height, so the vertical scale is 1 / 5.
    EXPECT_NEAR(c.projectionMatrix(1.0f)[1][1], 0.2f, 1e-6f);
}

} // namespace
