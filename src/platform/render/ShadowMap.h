#pragma once
// The sun's shadow map. It covers what the main camera sees within the sun's
// shadow distance, with room around it, and is drawn again only when the view
// leaves that area, the sun turns or a still caster in it changes. Casters
// that move (vehicles, animals, spinning coins) are drawn every frame over a
// copy of the still ones' map, so a driving tractor does not redraw the farm.
// (A second map for the movers alone would need a second lookup for every
// pixel, which on a software renderer costs more than the copy.)

#include "platform/render/FrameScene.h"
#include "platform/render/Gl.h"
#include "platform/render/Lighting.h"
#include "platform/render/PartBatches.h"
#include "platform/render/View.h"

#include <cstdint>
#include <vector>

namespace furrow {

// How the world shader reads the map: one texel a pixel (hard edges, cheap
// on a software renderer), or four filtered lookups (edges soft over three texels).
enum class ShadowLookup { Texel, Soft };

class ShadowMap {
  public:
    // size: texels along a side, 256 at least.
    ShadowMap(int size, ShadowLookup lookup);

    int size() const { return size_; }

    // What one update drew.
    struct Work {
        bool stillRedrawn = false; // the map of the still casters
        int moving = 0;            // moving casters drawn over the copy
        DrawCount draws;
    };
    // One map as the world shader samples it.
    struct Layer {
        Mat4 matrix{1.0f};  // world to the map: xy its texture coordinates, z the depth
        float texel = 1.0f; // world units across one texel
        GLuint texture = 0;
        bool used = false; // false: nothing in it, no need to look
    };
    // Brings the map up to date for this frame's main view.
    Work update(const View& view, const LightingState& lighting,
                const std::vector<PlacedPart>& parts, PartBatches& batches);
    // No shadows this frame; the next update draws afresh.
    void forget() { ready_ = false; }

    bool ready() const { return ready_; }
    const Layer& layer() const { return layer_; }

  private:
    struct Area {
        Mat4 lightView{1.0f}; // turns the world so that the sun shines along -z
        Vec2 center{0.0f};    // light space
        float halfSide = 0.0f;
        float nearZ = 0.0f, farZ = 0.0f; // light-space depths of the mapped slab
        Vec3 sunDirection{0.0f};
    };
    struct Target {
        gl::Texture depth;
        gl::Framebuffer framebuffer;
    };
    // Where each part stood last frame, to tell which casters move.
    struct Seen {
        Mat4 world{1.0f};
        int mesh = 0;
        bool casts = false;
    };

    // Texels of the map, from min to max (exclusive).
    struct TexelRect {
        Vec2 min{1e9f};
        Vec2 max{-1e9f};
        void add(Vec2 lo, Vec2 hi) {
            min = glm::min(min, glm::floor(lo));
            max = glm::max(max, glm::ceil(hi));
        }
        void add(const TexelRect& r) { add(r.min, r.max); }
        void clampTo(int size) {
            min = glm::clamp(min, Vec2(0.0f), Vec2(float(size)));
            max = glm::clamp(max, Vec2(0.0f), Vec2(float(size)));
        }
    };

    static Target makeTarget(int size, ShadowLookup lookup);
    Area fit(const View& view, const LightingState& lighting) const;
    bool covers(const Area& needed) const;
    void project(const Area& area);
    void track(const std::vector<PlacedPart>& parts);
    void drawCasters(const std::vector<PlacedPart>& parts, bool moving, PartBatches& batches,
                     Work& work);

    int size_;
    gl::Program program_;
    Target still_;        // every caster that stands still
    Target moving_;       // a copy of it with the moving casters drawn in
    TexelRect stale_;     // where moving_ last had movers drawn into it
    bool copyAll_ = true; // the still map changed: moving_ must take all of it
    bool ready_ = false;
    bool stillChanged_ = true;
    Area area_;
    Mat4 lightViewProjection_{1.0f};
    Frustum volume_;
    Layer layer_;
    std::uint32_t frame_ = 0;
    std::vector<Seen> seen_;
    std::vector<std::uint32_t> movedAt_; // frame of the last move; 0 = still
};

} // namespace furrow
