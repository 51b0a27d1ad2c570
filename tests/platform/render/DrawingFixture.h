/*
 * Lets a test build a small scene, draw it and examine the pixels. SetUp opens the window and
 * loads an empty scene, the test adds cameras and models, and draws must then create the renderer
 * before picture can run frames. The pixel helpers take colours in the range 0 to 255.
 */
#pragma once
// Drawing tests: an engine, a hidden window with its GL context and a
// renderer, and helpers to read the colours of the drawn picture. Skipped
// where no window can be opened.

#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Model.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/Window.h"
#include "support/ModelParts.h"
#include "support/Probe.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace furrow::test {

class DrawingTest : public ::testing::Test, public EngineFixture {
  protected:
    void SetUp() override {
        WindowSettings settings;
        settings.hidden = true;
        settings.vsync = false;
        std::string error;
        window = Window::open(settings, error);
        // Skipping leaves SetUp before a scene is loaded. TearDown still runs, and resetting the
        // null pointers does nothing.
        if (!window) GTEST_SKIP() << "no window can be opened here: " << error;
        engine.loadSceneNow(std::make_unique<Scene>("Drawing"));
    }
    void TearDown() override {
        // The renderer goes first, while the window's GL context still exists.
        renderer.reset();
        window.reset();
    }

    Renderer& draws(Vec2 size = Vec2(320, 180), RenderSettings settings = {}) {
        // A second call replaces the renderer, so references from an earlier call are no longer
        // valid.
        renderer = std::make_unique<Renderer>(engine, size, settings);
        return *renderer;
    }
    // Runs frames and returns the last one's picture.
    Picture picture(int frameCount = 1) {
        for (int i = 0; i < frameCount; ++i) {
            // Requested just before the last frame, so that earlier frames serve as warm-up.
            if (i + 1 == frameCount) renderer->requestCapture();
            engine.frame(1.0 / 60.0);
        }
        std::optional<Picture> p = renderer->takeCapture();
        EXPECT_TRUE(p.has_value());
        return p ? *p : Picture{};
    }

    Camera& camera(Vec3 position, Vec3 rotationDegrees) {
        Object& o = engine.createObject("Camera");
        o.localPosition = position;
        o.localRotation = eulerDegrees(rotationDegrees);
        return o.add<Camera>();
    }
    Model& box(const std::string& name, Vec3 position, Vec3 size, Vec4 color) {
        Object& o = engine.createObject(name);
        o.localPosition = position;
        Model& m = o.add<Model>();
        m.parts.push_back(modelPart(Shape::Box, size, Vec3(0.0f), color));
        return m;
    }
    Model& ground(float y, Vec4 color) {
        Model& m = box("Ground", Vec3(0, y, 0), Vec3(200, 1, 200), color);
        m.parts[0].shape = Shape::Plane;
        return m;
    }
    // The pixel where a world point shows through a camera.
    static Vec2 pixelOf(const Camera& cam, Vec3 world, Vec2 size) {
        Vec3 v = cam.worldToViewport(world, size);
        // Viewport y grows upwards while picture rows count downwards: 0.75 in a picture 180 high
        // is row 45.
        return Vec2(v.x * size.x, (1.0f - v.y) * size.y);
    }

    static bool reddish(Vec4 c) { return c.r > 140 && c.g < 90 && c.b < 90; }
    static float brightness(Vec4 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
    static Vec4 at(const Picture& p, Vec2 pixel) { return p.at(int(pixel.x), int(pixel.y)); }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

} // namespace furrow::test
