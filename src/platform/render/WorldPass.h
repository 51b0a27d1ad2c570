#pragma once
// One camera's picture of the world: the solid parts near to far, the sky
// where nothing stands, then see-through parts and particles far to near.

#include "platform/render/FrameScene.h"
#include "platform/render/Gl.h"
#include "platform/render/PartBatches.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/View.h"

#include <utility>
#include <vector>

namespace furrow {

class WorldPass {
  public:
    // lookup: how the shadow map is read, when there is one.
    explicit WorldPass(ShadowLookup lookup);

    struct Drawn {
        DrawCount parts;
        int otherCalls = 0; // sky and particles
        int particles = 0;
    };
    // Draws into the bound framebuffer's current viewport, which the caller
    // has cleared as the camera asks. shadows is null when there are none.
    Drawn draw(const View& view, const FrameScene& scene, const ShadowMap* shadows,
               PartBatches& batches);

  private:
    void drawSolid(const View& view, const FrameScene& scene, PartBatches& batches, Drawn& out);
    void drawSeeThrough(const View& view, const FrameScene& scene, PartBatches& batches,
                        Drawn& out);
    void drawSky(const View& view, const LightingState& l, Drawn& out);
    void drawParticles(const View& view, const FrameScene& scene, Drawn& out);

    // A software renderer runs both sides of a branch, so a frame without
    // shadows is drawn by a program that has no shadow lookup at all.
    gl::Program shadowed_;
    gl::Program sunlit_;
    gl::Program sky_;
    gl::Program particles_;
    gl::VertexArray emptyVao_;
    gl::VertexArray particleVao_;
    gl::Buffer particleCorners_;
    gl::Buffer particleBuffer_;
    std::vector<float> particleData_;
    std::vector<std::pair<float, std::size_t>> sorted_;
};

} // namespace furrow
