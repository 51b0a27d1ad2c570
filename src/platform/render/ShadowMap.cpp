#include "platform/render/ShadowMap.h"

#include "platform/render/Shaders.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace furrow {

namespace {

// A caster that has not moved for this many frames counts as still again.
constexpr std::uint32_t kSettleFrames = 90;
// Casters up to this far towards the sun from the view still shade it.
constexpr float kTowardsSun = 100.0f;
// Room around the view, so that a turning or driving camera keeps the map.
constexpr float kMargin = 1.2f;

bool casts(const PlacedPart& p) {
    return p.castShadows && !p.transparent();
}

} // namespace

ShadowMap::Target ShadowMap::makeTarget(int size, ShadowLookup lookup) {
    Target t;
    t.depth = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, t.depth.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (lookup == ShadowLookup::Soft) {
        // Linear filtering with the depth compare: one lookup weighs four texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    } else {
        // Read as plain depth, texel by texel; depth is not filterable in WebGL.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    t.framebuffer = gl::makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth.id(), 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return t;
}

ShadowMap::ShadowMap(int size, ShadowLookup lookup)
    : size_(std::max(256, size)),
      program_("shadow", shaders::shadowVertex, shaders::shadowFragment),
      still_(makeTarget(size_, lookup)), moving_(makeTarget(size_, lookup)) {}

// The light-space box around the main view's slice up to the shadow
// distance, without room to spare.
ShadowMap::Area ShadowMap::fit(const View& view, const LightingState& l) const {
    Area a;
    a.sunDirection = l.sunDirection;
    const Vec3 up = std::abs(l.sunDirection.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    a.lightView = glm::lookAt(Vec3(0.0f), l.sunDirection, up);
    const float reach = std::max(std::min(l.shadowDistance, view.farPlane), view.nearPlane + 1.0f);
    Vec3 lo(1e30f), hi(-1e30f);
    for (float d : {view.nearPlane, reach}) {
        const float scale = view.orthographic ? 1.0f : d;
        const float halfW = scale / std::abs(view.projection[0][0]);
        const float halfH = scale / std::abs(view.projection[1][1]);
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const Vec3 corner = view.position + view.forward * d + view.right * (sx * halfW) +
                                    view.up * (sy * halfH);
                const Vec3 p = Vec3(a.lightView * Vec4(corner, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
    }
    a.center = 0.5f * (Vec2(lo) + Vec2(hi));
    a.halfSide = 0.5f * std::max(hi.x - lo.x, hi.y - lo.y);
    a.nearZ = hi.z + kTowardsSun;
    a.farZ = lo.z - 1.0f;
    return a;
}

bool ShadowMap::covers(const Area& needed) const {
    const Vec2 off = glm::abs(needed.center - area_.center);
    return glm::dot(needed.sunDirection, area_.sunDirection) > 0.9999f &&
           std::max(off.x, off.y) + needed.halfSide <= area_.halfSide &&
           needed.halfSide * kMargin * kMargin >= area_.halfSide && needed.nearZ <= area_.nearZ &&
           needed.farZ >= area_.farZ;
}

void ShadowMap::track(const std::vector<PlacedPart>& parts) {
    if (parts.size() != seen_.size()) {
        // Objects came or went: start afresh, the movers show again next frame.
        seen_.resize(parts.size());
        movedAt_.assign(parts.size(), 0);
        for (std::size_t i = 0; i < parts.size(); ++i)
            seen_[i] = Seen{parts[i].world, parts[i].mesh, casts(parts[i])};
        stillChanged_ = true;
        return;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PlacedPart& p = parts[i];
        Seen& s = seen_[i];
        const bool nowCasts = casts(p);
        const bool inMap =
            volume_.touches(p.center, p.radius) || volume_.touches(Vec3(s.world[3]), p.radius);
        if ((nowCasts || s.casts) &&
            (s.world != p.world || s.mesh != p.mesh || s.casts != nowCasts)) {
            // A still caster in the map starts moving: the map must lose it.
            if (movedAt_[i] == 0 && inMap) stillChanged_ = true;
            movedAt_[i] = frame_;
        } else if (movedAt_[i] != 0 && frame_ - movedAt_[i] > kSettleFrames) {
            movedAt_[i] = 0;
            if (nowCasts && inMap) stillChanged_ = true;
        }
        s = Seen{p.world, p.mesh, nowCasts};
    }
}

// A square of the light's view, centred on whole texels so that shadow
// edges stay put on the ground from one map to the next.
void ShadowMap::project(const Area& area) {
    layer_.texel = 2.0f * area.halfSide / float(size_);
    const Vec2 c = glm::round(area.center / layer_.texel) * layer_.texel;
    const float h = area.halfSide;
    lightViewProjection_ =
        glm::ortho(c.x - h, c.x + h, c.y - h, c.y + h, -area.nearZ, -area.farZ) * area.lightView;
    volume_ = Frustum::fromMatrix(lightViewProjection_);
    const Mat4 toTexture =
        glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    layer_.matrix = toTexture * lightViewProjection_;
}

void ShadowMap::drawCasters(const std::vector<PlacedPart>& parts, bool moving, PartBatches& batches,
                            Work& work) {
    batches.clearShadow();
    const float texelsPerUnit = 1.0f / layer_.texel;
    int count = 0;
    TexelRect drawn;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PlacedPart& p = parts[i];
        if (!casts(p) || (movedAt_[i] != 0) != moving) continue;
        const float texels = p.radius * texelsPerUnit;
        if (texels < kSmallestPixels || !volume_.touches(p.center, p.radius)) continue;
        batches.addShadow(texels < kFarDetailPixels ? p.farMesh : p.mesh, p.world);
        ++count;
        if (moving) {
            const Vec4 c = lightViewProjection_ * Vec4(p.center, 1.0f);
            const Vec2 at = (0.5f * Vec2(c) + 0.5f) * float(size_);
            drawn.add(at - texels - 1.0f, at + texels + 1.0f);
        }
    }
    if (moving) {
        work.moving = count;
        layer_.texture = count > 0 ? moving_.depth.id() : still_.depth.id();
        if (count == 0) return;
        // The copy differs from the still map only where movers were drawn
        // into it last time: that and where they go now is all it takes.
        TexelRect copy = drawn;
        copy.add(stale_);
        if (copyAll_) copy = TexelRect{Vec2(0.0f), Vec2(float(size_))};
        copy.clampTo(size_);
        const GLint x0 = GLint(copy.min.x), y0 = GLint(copy.min.y);
        const GLint x1 = GLint(copy.max.x), y1 = GLint(copy.max.y);
        if (x1 > x0 && y1 > y0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.framebuffer.id());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, moving_.framebuffer.id());
            glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        stale_ = drawn;
        copyAll_ = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, moving ? moving_.framebuffer.id() : still_.framebuffer.id());
    glViewport(0, 0, size_, size_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    if (!moving) glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    // Depth pushed away from the sun by the slope of each face, against acne.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    program_.use();
    program_.set("uLightViewProjection", lightViewProjection_);
    work.draws += batches.drawShadow();
    glDisable(GL_POLYGON_OFFSET_FILL);
}

ShadowMap::Work ShadowMap::update(const View& view, const LightingState& lighting,
                                  const std::vector<PlacedPart>& parts, PartBatches& batches) {
    Work work;
    if (++frame_ == 0) frame_ = 1;
    const Area needed = fit(view, lighting);
    if (!ready_ || !covers(needed)) {
        // Room on every side, and a side of whole steps, so that small
        // changes of view keep the map.
        Area a = needed;
        a.halfSide = std::exp2(std::ceil(std::log2(needed.halfSide * kMargin) * 4.0f) / 4.0f);
        a.nearZ += a.halfSide - needed.halfSide;
        a.farZ -= a.halfSide - needed.halfSide;
        area_ = a;
        project(area_);
        stillChanged_ = true;
    }
    track(parts);
    glDisable(GL_SCISSOR_TEST);
    if (stillChanged_) {
        drawCasters(parts, false, batches, work);
        copyAll_ = true;
        work.stillRedrawn = true;
        stillChanged_ = false;
    }
    drawCasters(parts, true, batches, work);
    ready_ = true;
    return work;
}

} // namespace furrow
