#pragma once
// The renderer: an engine system that draws each frame at its end. It reads
// the scene (models, cameras, lighting, particle effects), draws the world
// for every camera that shows, then the user interface and, when switched
// on, the developer overlay. Needs a current GL 3.3 context.

#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameScene.h"
#include "platform/render/Gl.h"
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
    bool smoothEdges = true;  // without multisampling: smooth edges after drawing
    int shadowMapSize = 2048; // texels along a side of the sun's shadow map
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
    struct GpuMesh {
        gl::VertexArray vao;
        gl::Buffer vertices;
        gl::Buffer indices;
        GLsizei indexCount = 0;
    };
    struct InstanceData;
    struct View;
    // Where the shadow map was drawn, to tell whether it still fits a view.
    struct ShadowArea {
        Handle<Camera> camera;
        Vec3 focus{0.0f};
        float radius = 0.0f;
        Vec3 sunDirection{0.0f};
    };

    static View makeView(Camera& camera, Vec2 pixels);
    static bool visible(const View& view, const PlacedPart& part);
    static int meshFor(const View& view, const PlacedPart& part);
    void ensureTargets();
    void ensureMeshes();
    ShadowArea shadowArea(const View& view) const;
    bool shadowFits(const View& view) const;
    void shadowPass(const View& view);
    void drawCamera(Camera& camera);
    void drawParts(const View& view, bool transparent);
    void drawParticles(const View& view);
    void submitInstances(std::vector<std::vector<InstanceData>>& buckets);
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
    std::vector<GpuMesh> meshes_;
    std::vector<std::vector<InstanceData>> buckets_;
    std::vector<std::pair<float, std::size_t>> sorted_;
    std::vector<std::size_t> meshOrder_;

    gl::Program world_;
    gl::Program shadow_;
    gl::Program sky_;
    gl::Program particles_;
    gl::Program smooth_;
    gl::VertexArray emptyVao_;
    gl::Buffer instanceBuffer_;
    gl::VertexArray particleVao_;
    gl::Buffer particleCorners_;
    gl::Buffer particleBuffer_;
    std::vector<float> particleData_;

    int samples_ = 0;
    Vec2 targetBuilt_{0.0f};
    gl::Framebuffer worldTarget_; // the world, with depth (multisampled or a texture)
    gl::Renderbuffer worldColor_;
    gl::Texture worldTexture_;
    gl::Renderbuffer worldDepth_;
    gl::Framebuffer picture_; // the finished picture with the user interface
    gl::Renderbuffer pictureColor_;
    gl::Framebuffer shadowTarget_;
    gl::Texture shadowMap_;
    Mat4 shadowMatrix_{1.0f};
    ShadowArea shadowArea_;
    bool shadowsDrawn_ = false;

    std::unique_ptr<TextSystem> text_;
    std::unique_ptr<UiRenderer> ui_;
};

} // namespace furrow
