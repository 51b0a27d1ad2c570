/*
 * Draws one camera's picture in an order that depth and blending depend on: solid parts write
 * depth, the sky fills what they left, then see-through parts and particles blend over the result
 * without writing depth. draw sets the OpenGL state and shared uniforms, and its helpers rely on
 * what the step before them left, so they can't be called alone or reordered. The two part passes
 * cull and sort through the same scratch list, sorted_, and send instances through the caller's
 * batches.
 */
#include "platform/render/WorldPass.h"

#include "platform/render/Camera.h"
#include "platform/render/Particles.h"
#include "platform/render/Shaders.h"

#include <algorithm>
#include <array>

namespace furrow {

namespace {

// Fog never reaches past the camera's far clip, so a short camera range
// fades out instead of cutting off.
Vec2 fogRange(const LightingState& l, float farPlane) {
    // The start is held to 60% of the end, so that fog has a width to build up over: a far plane
    // of 300 with fog from 250 to 500 gives 180 to 300.
    float end = std::min(l.fogEnd, farPlane);
    float start = std::min(l.fogStart, 0.6f * end);
    return Vec2(start, end);
}

} // namespace

// Needs a current OpenGL context. The kind of shadow lookup is compiled into the program here, so
// changing it takes a new WorldPass.
WorldPass::WorldPass(ShadowLookup lookup)
    : shadowed_("shadowed world", shaders::worldVertex,
                shaders::withDefines(shaders::worldFragment, lookup == ShadowLookup::Soft
                                                                 ? "#define SHADOW_SOFT\n"
                                                                 : "#define SHADOW_TEXEL\n")
                    .c_str()),
      sunlit_("world", shaders::worldVertex, shaders::worldFragment),
      sky_("sky", shaders::skyVertex, shaders::skyFragment.c_str()),
      particles_("particles", shaders::particleVertex, shaders::particleFragment),
      emptyVao_(gl::makeVertexArray()), particleVao_(gl::makeVertexArray()),
      particleCorners_(gl::makeBuffer()), particleBuffer_(gl::makeBuffer()) {
    glBindVertexArray(particleVao_.id());
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners_.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_.id());
    // Each particle is eight floats, in the order drawParticles writes them: position and size at
    // byte 0, colour at byte 16. The divisor moves on once per particle, while the corners in
    // attribute 0 run per vertex.
    for (GLuint i = 1; i <= 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<const void*>((i - 1) * 4 * sizeof(float)));
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    shadowed_.use();
    // A sampler setting stays with its program, so it is made once; draw binds the map to the same
    // unit 0.
    shadowed_.set("uShadowMap", 0);
}

WorldPass::Drawn WorldPass::draw(const View& view, const FrameScene& scene,
                                 const ShadowMap* shadows, PartBatches& batches) {
    Drawn out;
    const LightingState& l = scene.lighting;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Our view mirrors z (see Camera::viewMatrix), which turns the winding round.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const bool shadowed = shadows && shadows->ready();
    gl::Program& lit = shadowed ? shadowed_ : sunlit_;
    lit.use();
    lit.set("uViewProjection", view.viewProjection);
    lit.set("uCameraPosition", view.position);
    // Light values squared: the shader lights in linear light (gamma 2).
    const Vec3 skyLight = 0.5f * (l.skyHorizon + l.skyTop);
    const Vec2 fog = fogRange(l, view.farPlane);
    lit.set("uSunDirection", l.sunDirection);
    lit.set("uSunColor", l.sunColor * l.sunColor);
    lit.set("uAmbientSky", l.ambient * skyLight * skyLight);
    lit.set("uAmbientGround", l.ambient * l.ground * l.ground);
    lit.set("uFogColor", l.skyHorizon);
    // The lit programs get squared distances, 100 to 300 becoming 10000 to 90000, while the
    // particle program below gets them plain.
    lit.set("uFog", fog * fog);
    if (shadowed) {
        const ShadowMap::Layer& map = shadows->layer();
        lit.set("uShadowMatrix", map.matrix);
        lit.set("uShadowTexel", Vec2(map.texel, 1.0f / float(shadows->size())));
        lit.set("uShadowStrength", std::clamp(l.shadowStrength, 0.0f, 1.0f));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, map.texture);
    }
    drawSolid(view, scene, batches, out);

    if (view.camera->clearFlags == "sky") drawSky(view, l, out);

    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still tested against the solid world, but must not hide one
    // another.
    glDepthMask(GL_FALSE);
    // drawSky may have switched programs; the uniforms set above are still held by this one.
    lit.use();
    drawSeeThrough(view, scene, batches, out);

    glDisable(GL_CULL_FACE);
    particles_.use();
    particles_.set("uViewProjection", view.viewProjection);
    particles_.set("uCameraPosition", view.position);
    particles_.set("uCameraRight", view.right);
    particles_.set("uCameraUp", view.up);
    particles_.set("uFog", fogRange(l, view.farPlane));
    drawParticles(view, scene, out);
    glDisable(GL_BLEND);
    // Depth writes must be back on before the next clear, since glClear leaves depth untouched
    // while the mask is off.
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    return out;
}

void WorldPass::drawSolid(const View& view, const FrameScene& scene, PartBatches& batches,
                          Drawn& out) {
    // Near to far, so that the depth test spares shading what is hidden.
    sorted_.clear();
    for (std::size_t i = 0; i < scene.parts.size(); ++i) {
        const PlacedPart& p = scene.parts[i];
        // The key is the depth of the part's nearest point: a centre 10 ahead with radius 2 counts
        // as 8.
        if (!p.transparent() && view.shows(p))
            sorted_.emplace_back(glm::dot(p.center - view.position, view.forward) - p.radius, i);
    }
    std::sort(sorted_.begin(), sorted_.end());
    batches.clear();
    for (const auto& [distance, index] : sorted_) {
        const PlacedPart& p = scene.parts[index];
        batches.add(view.meshFor(p), PartInstance::of(p));
    }
    out.parts += batches.draw();
}

void WorldPass::drawSeeThrough(const View& view, const FrameScene& scene, PartBatches& batches,
                               Drawn& out) {
    // Far to near; neighbours in that order that share a mesh go in one draw.
    sorted_.clear();
    for (std::size_t i = 0; i < scene.parts.size(); ++i) {
        const PlacedPart& p = scene.parts[i];
        if (p.transparent() && p.material.color.a > 0.0f && view.shows(p))
            sorted_.emplace_back(glm::dot(p.center - view.position, view.forward), i);
    }
    std::sort(sorted_.begin(), sorted_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    batches.clear();
    int runMesh = -1;
    for (const auto& [distance, index] : sorted_) {
        const PlacedPart& p = scene.parts[index];
        const int mesh = view.meshFor(p);
        // A change of mesh ends the run. Meshes A, A, B, A take three draws, because merging the
        // last A with the first two would draw it before the B it lies in front of.
        if (runMesh >= 0 && mesh != runMesh) {
            out.parts += batches.draw();
            batches.clear();
        }
        runMesh = mesh;
        batches.add(mesh, PartInstance::of(p));
    }
    // Sends the last run; runMesh is still -1 when nothing was see-through.
    if (runMesh >= 0) out.parts += batches.draw();
}

// After the solid world, only where it left the far depth.
void WorldPass::drawSky(const View& view, const LightingState& l, Drawn& out) {
    // The cleared depth equals the far depth at which the sky is drawn, so GL_LESS would reject it
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_.use();
    sky_.set("uInverseViewProjection", glm::inverse(view.viewProjection));
    sky_.set("uSunDirection", l.sunDirection);
    sky_.set("uSunColor", l.sunColor);
    sky_.set("uSkyTop", l.skyTop);
    sky_.set("uSkyHorizon", l.skyHorizon);
    sky_.set("uGround", l.ground);
    // A core profile refuses to draw without a bound vertex array, so an empty one is bound
    // although the three vertices read no attributes.
    glBindVertexArray(emptyVao_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++out.otherCalls;
}

void WorldPass::drawParticles(const View& view, const FrameScene& scene, Drawn& out) {
    // Ordinary blending comes first and additive second. Adding gives the same sum in any order,
    // so just the first pass is sorted.
    for (int pass = 0; pass < 2; ++pass) {
        const bool additive = pass == 1;
        std::vector<std::pair<float, std::array<float, 8>>> sorted;
        for (const ParticleEmitter* e : scene.emitters) {
            if ((e->blend == "add") != additive) continue;
            for (const Particle& p : e->particles()) {
                Vec4 c = e->colorOf(p);
                if (c.a <= 0.0f) continue;
                float d = glm::dot(p.position - view.position, view.forward);
                sorted.push_back(
                    {d,
                     {p.position.x, p.position.y, p.position.z, e->sizeOf(p), c.r, c.g, c.b, c.a}});
            }
        }
        if (sorted.empty()) continue;
        if (!additive)
            std::sort(sorted.begin(), sorted.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
        particleData_.clear();
        for (const auto& [d, values] : sorted)
            particleData_.insert(particleData_.end(), values.begin(), values.end());
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(particleVao_.id());
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_.id());
        // The upload replaces the buffer's contents but not the buffer, so the attribute pointers
        // set in the constructor stay valid.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleData_.size() * sizeof(float)),
                     particleData_.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(sorted.size()));
        glBindVertexArray(0);
        ++out.otherCalls;
        out.particles += int(sorted.size());
    }
}

} // namespace furrow
