#pragma once
// The renderer: an engine system that draws each frame at its end. It reads
// the scene (models, cameras, lighting, particle effects), draws the world
// for every camera that shows, then the user interface and, when switched
// on, the developer overlay. Needs a current GL 3.3 context.

#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/RenderQuality.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameScene.h"
#include "platform/render/Gl.h"
#include "platform/render/PartBatches.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/WorldPass.h"
#include "platform/ui/UiDraw.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace furrow {

class TextSystem;
class UiRenderer;

struct RenderSettings {
    // Multisampling of the world; 0 = none, -1 = 4 on a graphics card and
    // none on a software renderer, where it costs more than it is worth.
    int samples = -1;
    bool smoothEdges = true; // without multisampling: smooth edges after drawing, above low quality
    int shadowMapSize = 0;   // texels along a side of the sun's map; 0 = by quality
    RenderQuality quality = RenderQuality::Automatic;
    bool shadows = true; // the sun casts shadows (where the scene's light asks for them)
};

struct RenderStats {
    int objects = 0;
    int activeObjects = 0;
    int parts = 0;      // model parts in the scene
    int drawnParts = 0; // parts drawn after culling, over every camera
    int drawCalls = 0;
    int particles = 0;
    int uiItems = 0;
    int cameras = 0;
    int shadowRedraws = 0; // 1 when the map of the still casters was drawn again
    int shadowMovers = 0;  // moving casters drawn over it
};

// An RGBA picture, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at x, y (from the top-left) as 0..255 values.
    Vec4 at(int x, int y) const;
};

class Renderer : public System {
  public:
    using UiSource = std::function<std::vector<UiDrawItem>(Engine&, Vec2 windowSize)>;

    // Adds itself to the engine's systems; throws std::runtime_error when the
    // GL programs cannot be built.
    Renderer(Engine& engine, Vec2 targetSize, RenderSettings settings = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The picture's size in pixels: the window's drawable size.
    void setTargetSize(Vec2 pixels);

    // Where the user interface comes from (collectUiDrawList in the game).
    void setUiSource(UiSource source) { uiSource_ = std::move(source); }

    void setOverlay(bool on) { overlay_ = on; }
    bool overlay() const { return overlay_; }

    // Keeps a copy of the next drawn picture, for screenshots and tests.
    void requestCapture() { captureRequested_ = true; }
    std::optional<Picture> takeCapture();

    const RenderStats& stats() const { return stats_; }

    void frameEnd() override;
    // Draws the current scene now into the window's framebuffer.
    void draw();

  private:
    bool castsShadows() const { return settings_.shadows && scene_.lighting.shadows; }
    void ensureTargets(bool offscreen);
    void drawCamera(Camera& camera, GLuint target);
    void finishWorld(GLuint picture);
    void capture();
    std::vector<UiDrawItem> overlayItems() const;

    Engine& engine_;
    RenderSettings settings_;
    Vec2 size_{0.0f};
    UiSource uiSource_;
    bool overlay_ = false;
    bool captureRequested_ = false;
    std::optional<Picture> capture_;
    RenderStats stats_;
    double averageFrameMs_ = 0.0;

    FrameScene scene_;
    PartBatches batches_;
    std::unique_ptr<ShadowMap> shadows_;
    std::unique_ptr<WorldPass> world_;
    gl::Program smooth_;
    gl::VertexArray emptyVao_;

    int samples_ = 0;
    bool windowHasDepth_ = false;
    Vec2 targetBuilt_{0.0f};
    gl::Framebuffer worldTarget_; // the world, with depth (multisampled or a texture)
    gl::Renderbuffer worldColor_;
    gl::Texture worldTexture_;
    gl::Renderbuffer worldDepth_;
    gl::Framebuffer picture_; // the finished picture, when it is kept
    gl::Renderbuffer pictureColor_;

    std::unique_ptr<TextSystem> text_;
    std::unique_ptr<UiRenderer> ui_;
};

} // namespace furrow
