#include "platform/render/Renderer.h"

#include "platform/Log.h"
#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Particles.h"
#include "platform/render/Shaders.h"
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace furrow {

// One model part as the world shader reads it.
struct Renderer::InstanceData {
    Mat4 world{1.0f};
    Vec4 color{1.0f};
    Vec4 color2{0.0f};
    Vec4 params{0.0f}; // tiles x, tiles z, glow, receives shadows
};

struct Renderer::View {
    Camera* camera = nullptr;
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Frustum frustum;
    float farPlane = 1000.0f;
    float pixelsPerUnit = 1.0f; // on screen, per world unit at distance 1 (or anywhere when flat)
    bool orthographic = false;

    // How many pixels a sphere at that place spans across its radius.
    float pixelRadius(Vec3 center, float radius) const {
        if (orthographic) return radius * pixelsPerUnit;
        float depth = glm::dot(center - position, forward);
        return depth <= radius ? 1e6f : radius * pixelsPerUnit / depth;
    }
};

namespace {

constexpr GLuint kInstanceFirstAttribute = 1;
constexpr int kInstanceVec4s = 7;
// Parts smaller than this on screen are not drawn, parts up to the second
// size use their shape with fewer segments (pixels of radius).
constexpr float kSmallestPixels = 0.6f;
constexpr float kFarDetailPixels = 14.0f;

// Fog never reaches past the camera's far clip, so a short camera range
// fades out instead of cutting off.
Vec2 fogRange(const LightingState& l, float farPlane) {
    float end = std::min(l.fogEnd, farPlane);
    float start = std::min(l.fogStart, 0.6f * end);
    return Vec2(start, end);
}

} // namespace

Renderer::View Renderer::makeView(Camera& camera, Vec2 pixels) {
    Renderer::View v;
    const float aspect = pixels.y > 0.0f ? pixels.x / pixels.y : 1.0f;
    v.camera = &camera;
    v.view = camera.viewMatrix();
    v.projection = camera.projectionMatrix(aspect);
    v.viewProjection = v.projection * v.view;
    const Object& o = camera.object();
    v.position = o.position();
    v.forward = glm::normalize(o.forward());
    v.right = glm::normalize(o.right());
    v.up = glm::normalize(o.up());
    v.frustum = Frustum::fromMatrix(v.viewProjection);
    v.farPlane = camera.farClipPlane;
    v.orthographic = camera.orthographic;
    v.pixelsPerUnit = 0.5f * pixels.y * v.projection[1][1];
    return v;
}

Vec4 Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Vec4(0.0f);
    const std::uint8_t* p =
        rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return Vec4(p[0], p[1], p[2], p[3]);
}

Renderer::Renderer(Engine& engine, Vec2 targetSize, RenderSettings settings)
    : engine_(engine), settings_(settings), size_(glm::max(glm::round(targetSize), Vec2(1.0f))),
      world_("world", shaders::worldVertex, shaders::worldFragment),
      shadow_("shadow", shaders::shadowVertex, shaders::shadowFragment),
      sky_("sky", shaders::skyVertex, shaders::skyFragment.c_str()),
      particles_("particles", shaders::particleVertex, shaders::particleFragment),
      smooth_("smooth", shaders::smoothVertex, shaders::smoothFragment),
      emptyVao_(gl::makeVertexArray()), instanceBuffer_(gl::makeBuffer()),
      particleVao_(gl::makeVertexArray()), particleCorners_(gl::makeBuffer()),
      particleBuffer_(gl::makeBuffer()) {
    text_ = std::make_unique<TextSystem>(defaultFontPath(false), defaultFontPath(true));
    ui_ = std::make_unique<UiRenderer>(*text_);

    glBindVertexArray(particleVao_.id());
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners_.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_.id());
    for (GLuint i = 1; i <= 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<const void*>((i - 1) * 4 * sizeof(float)));
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);

    shadowMap_ = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, shadowMap_.id());
    const int s = std::max(256, settings_.shadowMapSize);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s, s, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowTarget_ = gl::makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.id(), 0);
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    settings_.shadowMapSize = s;

    world_.use();
    world_.set("uShadowMap", 0);
    smooth_.use();
    smooth_.set("uPicture", 0);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int samples = settings_.samples;
    if (samples < 0) {
        const std::string renderer = host::rendererName();
        const bool software = renderer.find("llvmpipe") != std::string::npos ||
                              renderer.find("softpipe") != std::string::npos ||
                              renderer.find("SwiftShader") != std::string::npos;
        samples = software ? 0 : 4;
    }
    samples_ = std::clamp(samples, 0, int(maxSamples));
    engine_.addSystem(*this);
}

Renderer::~Renderer() {
    engine_.removeSystem(*this);
}

void Renderer::setTargetSize(Vec2 pixels) {
    size_ = glm::max(glm::round(pixels), Vec2(1.0f));
}

std::optional<Picture> Renderer::takeCapture() {
    std::optional<Picture> out = std::move(capture_);
    capture_.reset();
    return out;
}

void Renderer::ensureTargets() {
    if (size_ == targetBuilt_ && picture_) return;
    const GLsizei w = GLsizei(size_.x), h = GLsizei(size_.y);
    auto buildWorld = [&](int samples) {
        worldTarget_ = gl::makeFramebuffer();
        worldDepth_ = gl::makeRenderbuffer();
        worldColor_.reset();
        worldTexture_.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, worldTarget_.id());
        if (samples > 0) {
            worldColor_ = gl::makeRenderbuffer();
            glBindRenderbuffer(GL_RENDERBUFFER, worldColor_.id());
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      worldColor_.id());
        } else {
            worldTexture_ = gl::makeTexture();
            glBindTexture(GL_TEXTURE_2D, worldTexture_.id());
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   worldTexture_.id(), 0);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, worldDepth_.id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  worldDepth_.id());
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    if (!buildWorld(samples_) && samples_ > 0) {
        logLine(LogLevel::info, "Multisampling is not available; drawing without it");
        samples_ = 0;
        buildWorld(0);
    }
    picture_ = gl::makeFramebuffer();
    pictureColor_ = gl::makeRenderbuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, picture_.id());
    glBindRenderbuffer(GL_RENDERBUFFER, pictureColor_.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              pictureColor_.id());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetBuilt_ = size_;
}

void Renderer::ensureMeshes() {
    const std::vector<MeshKey>& keys = scene_.meshKeys();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    while (meshes_.size() < keys.size()) {
        MeshData data = buildMesh(keys[meshes_.size()].first, keys[meshes_.size()].second);
        GpuMesh m;
        m.vao = gl::makeVertexArray();
        m.vertices = gl::makeBuffer();
        m.indices = gl::makeBuffer();
        m.indexCount = GLsizei(data.indices.size());
        glBindVertexArray(m.vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices.id());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.positions.size() * sizeof(Vec3)),
                     data.positions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        for (int i = 0; i < kInstanceVec4s; ++i) {
            glEnableVertexAttribArray(kInstanceFirstAttribute + GLuint(i));
            glVertexAttribDivisor(kInstanceFirstAttribute + GLuint(i), 1);
        }
        glBindVertexArray(0);
        meshes_.push_back(std::move(m));
    }
    buckets_.resize(meshes_.size());
    // Flat parts (the ground) go last: whatever stands on them hides much of them.
    meshOrder_.clear();
    for (int flat = 0; flat < 2; ++flat)
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const bool isFlat = keys[i].first == Shape::Plane || keys[i].first == Shape::Tiles;
            if (isFlat == (flat == 1)) meshOrder_.push_back(i);
        }
}

void Renderer::submitInstances(std::vector<std::vector<InstanceData>>& buckets) {
    std::size_t total = 0;
    for (const auto& b : buckets)
        total += b.size();
    if (total == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(total * sizeof(InstanceData)), nullptr,
                 GL_STREAM_DRAW);
    std::size_t offset = 0;
    for (std::size_t mesh : meshOrder_) {
        const auto& b = buckets[mesh];
        if (b.empty()) continue;
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset * sizeof(InstanceData)),
                        GLsizeiptr(b.size() * sizeof(InstanceData)), b.data());
        offset += b.size();
    }
    offset = 0;
    for (std::size_t mesh : meshOrder_) {
        const std::size_t n = buckets[mesh].size();
        if (n == 0) continue;
        glBindVertexArray(meshes_[mesh].vao.id());
        // Every enabled attribute gets this batch's range, the shadow pass's
        // unused ones too: pointers left from another batch may run past the
        // buffer, and WebGL refuses such a draw.
        for (int i = 0; i < kInstanceVec4s; ++i)
            glVertexAttribPointer(kInstanceFirstAttribute + GLuint(i), 4, GL_FLOAT, GL_FALSE,
                                  sizeof(InstanceData),
                                  reinterpret_cast<const void*>(offset * sizeof(InstanceData) +
                                                                std::size_t(i) * sizeof(Vec4)));
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[mesh].indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(n));
        offset += n;
        ++stats_.drawCalls;
        stats_.drawnParts += int(n);
    }
    glBindVertexArray(0);
}

Renderer::ShadowArea Renderer::shadowArea(const View& view) const {
    const LightingState& l = scene_.lighting;
    const float reach = std::min(l.shadowDistance, view.farPlane);
    ShadowArea a;
    a.camera = view.camera;
    a.radius = 0.6f * reach;
    a.focus = view.position + view.forward * (0.5f * reach);
    a.sunDirection = l.sunDirection;
    return a;
}

bool Renderer::shadowFits(const View& view) const {
    if (!shadowsDrawn_) return false;
    const ShadowArea now = shadowArea(view);
    return shadowArea_.camera.get() == now.camera && shadowArea_.radius == now.radius &&
           glm::distance(shadowArea_.focus, now.focus) < 0.1f * now.radius &&
           glm::dot(shadowArea_.sunDirection, now.sunDirection) > 0.9999f;
}

void Renderer::shadowPass(const View& view) {
    const LightingState& l = scene_.lighting;
    const ShadowArea area = shadowArea(view);
    const float radius = area.radius;
    const Vec3 focus = area.focus;
    const Vec3 up = std::abs(l.sunDirection.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAt(focus - l.sunDirection * (3.0f * radius), focus, up);
    // Shadow texels stay put on the ground while the camera moves: no shimmer.
    const float texel = 2.0f * radius / float(settings_.shadowMapSize);
    Vec2 origin = Vec2(lightView * Vec4(0, 0, 0, 1));
    Vec2 snapped = glm::round(origin / texel) * texel;
    lightView = glm::translate(Mat4(1.0f), Vec3(snapped - origin, 0.0f)) * lightView;
    const Mat4 lightViewProjection =
        glm::ortho(-radius, radius, -radius, radius, 0.1f, 6.0f * radius) * lightView;
    const Frustum volume = Frustum::fromMatrix(lightViewProjection);

    for (auto& b : buckets_)
        b.clear();
    const float texelsPerUnit = 1.0f / texel;
    for (const PlacedPart& p : scene_.parts) {
        const float texels = p.radius * texelsPerUnit;
        if (!p.castShadows || p.transparent() || texels < kSmallestPixels ||
            !volume.touches(p.center, p.radius))
            continue;
        const int mesh = texels < kFarDetailPixels ? p.farMesh : p.mesh;
        buckets_[std::size_t(mesh)].push_back(InstanceData{p.world, {}, {}, {}});
    }

    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_.id());
    glViewport(0, 0, settings_.shadowMapSize, settings_.shadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    shadow_.use();
    shadow_.set("uLightViewProjection", lightViewProjection);
    submitInstances(buckets_);
    glDisable(GL_POLYGON_OFFSET_FILL);

    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    shadowMatrix_ = bias * lightViewProjection;
    shadowArea_ = area;
    shadowsDrawn_ = true;
}

bool Renderer::visible(const View& view, const PlacedPart& p) {
    return view.frustum.touches(p.center, p.radius) &&
           view.pixelRadius(p.center, p.radius) >= kSmallestPixels;
}

int Renderer::meshFor(const View& view, const PlacedPart& p) {
    return view.pixelRadius(p.center, p.radius) < kFarDetailPixels ? p.farMesh : p.mesh;
}

void Renderer::drawParts(const View& view, bool transparent) {
    for (auto& b : buckets_)
        b.clear();
    auto instance = [](const PlacedPart& p) {
        return InstanceData{p.world, p.material.color, p.material.color2,
                            Vec4(p.tiles, p.material.glow, p.receiveShadows ? 1.0f : 0.0f)};
    };
    if (!transparent) {
        // Near to far, so that the depth test spares shading what is hidden.
        sorted_.clear();
        for (std::size_t i = 0; i < scene_.parts.size(); ++i) {
            const PlacedPart& p = scene_.parts[i];
            if (!p.transparent() && visible(view, p))
                sorted_.emplace_back(glm::dot(p.center - view.position, view.forward) - p.radius,
                                     i);
        }
        std::sort(sorted_.begin(), sorted_.end());
        for (const auto& [distance, index] : sorted_) {
            const PlacedPart& p = scene_.parts[index];
            buckets_[std::size_t(meshFor(view, p))].push_back(instance(p));
        }
        submitInstances(buckets_);
        return;
    }
    // See-through parts from far to near, each in a draw of its own mesh.
    sorted_.clear();
    for (std::size_t i = 0; i < scene_.parts.size(); ++i) {
        const PlacedPart& p = scene_.parts[i];
        if (p.transparent() && p.material.color.a > 0.0f && visible(view, p))
            sorted_.emplace_back(glm::dot(p.center - view.position, view.forward), i);
    }
    std::sort(sorted_.begin(), sorted_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    // Neighbours in that order that share a mesh go in one draw.
    std::size_t runMesh = 0;
    bool running = false;
    for (const auto& [distance, index] : sorted_) {
        const PlacedPart& p = scene_.parts[index];
        const std::size_t mesh = std::size_t(meshFor(view, p));
        if (running && mesh != runMesh) {
            submitInstances(buckets_);
            buckets_[runMesh].clear();
        }
        runMesh = mesh;
        running = true;
        buckets_[runMesh].push_back(instance(p));
    }
    if (running) submitInstances(buckets_);
}

void Renderer::drawParticles(const View& view) {
    for (int pass = 0; pass < 2; ++pass) {
        const bool additive = pass == 1;
        std::vector<std::pair<float, std::array<float, 8>>> sorted;
        for (const ParticleEmitter* e : scene_.emitters) {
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
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleData_.size() * sizeof(float)),
                     particleData_.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(sorted.size()));
        glBindVertexArray(0);
        ++stats_.drawCalls;
        stats_.particles += int(sorted.size());
    }
}

void Renderer::drawCamera(Camera& camera) {
    const PixelRect r = camera.pixelRect(size_);
    const GLint x = GLint(std::lround(r.min.x));
    const GLint y = GLint(std::lround(size_.y - r.min.y - r.size.y));
    const GLsizei w = GLsizei(std::lround(r.size.x)), h = GLsizei(std::lround(r.size.y));
    if (w <= 0 || h <= 0) return;
    const View view = makeView(camera, Vec2(float(w), float(h)));
    glBindFramebuffer(GL_FRAMEBUFFER, worldTarget_.id());
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);

    const LightingState& l = scene_.lighting;
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == "color") {
        const Vec4 bg = camera.background.rgba;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags != "nothing") {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Our view mirrors z (see Camera::viewMatrix), which turns the winding round.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    world_.use();
    world_.set("uViewProjection", view.viewProjection);
    world_.set("uCameraPosition", view.position);
    world_.set("uShadowMatrix", shadowMatrix_);
    // Light values squared: the shader lights in linear light (gamma 2).
    const Vec3 skyLight = 0.5f * (l.skyHorizon + l.skyTop);
    const Vec2 fog = fogRange(l, view.farPlane);
    world_.set("uSunDirection", l.sunDirection);
    world_.set("uSunColor", l.sunColor * l.sunColor);
    world_.set("uAmbientSky", l.ambient * skyLight * skyLight);
    world_.set("uAmbientGround", l.ambient * l.ground * l.ground);
    world_.set("uFogColor", l.skyHorizon);
    world_.set("uFog", fog * fog);
    world_.set("uShadows", shadowsDrawn_ ? 1 : 0);
    world_.set("uShadowStrength", std::clamp(l.shadowStrength, 0.0f, 1.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.id());
    drawParts(view, false);

    // The sky after the world, only where the world left the far depth.
    if (camera.clearFlags == "sky") {
        glEnable(GL_DEPTH_TEST);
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
        glBindVertexArray(emptyVao_.id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++stats_.drawCalls;
    }

    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    world_.use();
    drawParts(view, true);

    glDisable(GL_CULL_FACE);
    particles_.use();
    particles_.set("uViewProjection", view.viewProjection);
    particles_.set("uCameraPosition", view.position);
    particles_.set("uCameraRight", view.right);
    particles_.set("uCameraUp", view.up);
    particles_.set("uFog", fogRange(l, view.farPlane));
    drawParticles(view);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
}

std::vector<UiDrawItem> Renderer::overlayItems() const {
    const float line = std::max(14.0f, std::round(16.0f * size_.y / 720.0f));
    char buffer[5][96];
    const double fps = averageFrameMs_ > 0.0 ? 1000.0 / averageFrameMs_ : 0.0;
    std::snprintf(buffer[0], sizeof buffer[0], "Frame %.1f ms (%.0f fps)", averageFrameMs_, fps);
    std::snprintf(buffer[1], sizeof buffer[1], "Objects %d, active %d", stats_.objects,
                  stats_.activeObjects);
    std::snprintf(buffer[2], sizeof buffer[2], "Parts %d, drawn %d", stats_.parts,
                  stats_.drawnParts);
    std::snprintf(buffer[3], sizeof buffer[3], "Draw calls %d, cameras %d", stats_.drawCalls,
                  stats_.cameras);
    std::snprintf(buffer[4], sizeof buffer[4], "Particles %d, UI items %d", stats_.particles,
                  stats_.uiItems);
    std::vector<UiDrawItem> items;
    const Vec2 corner(line * 0.75f);
    UiDrawItem panel;
    panel.shape = UiShape::Rounded;
    panel.min = corner;
    panel.max = corner + Vec2(line * 17.0f, line * (1.3f * 5.0f + 1.0f));
    panel.color = Vec4(0.05f, 0.08f, 0.1f, 0.85f);
    items.push_back(panel);
    for (int i = 0; i < 5; ++i) {
        UiDrawItem t;
        t.kind = UiDrawItem::Kind::Text;
        t.text = buffer[i];
        t.fontSize = line;
        t.align = TextAlign::Left;
        t.color = Vec4(0.9f, 1.0f, 0.85f, 1.0f);
        t.min = corner + Vec2(line * 0.6f, line * (0.5f + 1.3f * float(i)));
        t.max = Vec2(panel.max.x - line * 0.6f, t.min.y + line * 1.3f);
        items.push_back(t);
    }
    return items;
}

void Renderer::draw() {
    ensureTargets();
    scene_.gather(engine_);
    ensureMeshes();
    stats_ = RenderStats{};
    stats_.objects = scene_.objects;
    stats_.activeObjects = scene_.activeObjects;
    stats_.parts = int(scene_.parts.size());
    stats_.cameras = int(scene_.cameras.size());

    const GLsizei w = GLsizei(size_.x), h = GLsizei(size_.y);
    glBindFramebuffer(GL_FRAMEBUFFER, worldTarget_.id());
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Vec3 horizon = scene_.lighting.skyHorizon;
    glClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The shadow map is drawn after the world, for the next frame: drawn
    // before, the world would wait for it. A frame whose view does not fit
    // the last map (the first frame, a camera cut) draws its own first.
    std::optional<View> shadowView;
    if (!scene_.cameras.empty() && scene_.lighting.shadows) {
        Camera& main = *scene_.cameras.front();
        shadowView = makeView(main, main.pixelRect(size_).size);
        if (!shadowFits(*shadowView)) shadowPass(*shadowView);
    } else {
        shadowsDrawn_ = false;
    }
    for (Camera* camera : scene_.cameras)
        drawCamera(*camera);
    if (shadowView) shadowPass(*shadowView);

    // The world into the picture: resolved, or with its edges smoothed.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (worldTexture_ && settings_.smoothEdges) {
        glBindFramebuffer(GL_FRAMEBUFFER, picture_.id());
        glViewport(0, 0, w, h);
        smooth_.use();
        smooth_.set("uTexel", Vec2(1.0f) / size_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, worldTexture_.id());
        glBindVertexArray(emptyVao_.id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++stats_.drawCalls;
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, worldTarget_.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture_.id());
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, picture_.id());
    glViewport(0, 0, w, h);
    std::vector<UiDrawItem> items;
    if (uiSource_) items = uiSource_(engine_, size_);
    stats_.uiItems = int(items.size());
    if (overlay_) {
        std::vector<UiDrawItem> extra = overlayItems();
        items.insert(items.end(), extra.begin(), extra.end());
    }
    ui_->draw(items, size_);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.id());
    if (captureRequested_) {
        captureRequested_ = false;
        Picture picture;
        picture.width = w;
        picture.height = h;
        std::vector<std::uint8_t> rows(std::size_t(w) * std::size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        picture.rgba.resize(rows.size());
        const std::size_t stride = std::size_t(w) * 4;
        for (GLsizei row = 0; row < h; ++row)
            std::copy_n(rows.data() + std::size_t(h - 1 - row) * stride, stride,
                        picture.rgba.data() + std::size_t(row) * stride);
        capture_ = std::move(picture);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::frameEnd() {
    const double ms = engine_.time().frameTime * 1000.0;
    averageFrameMs_ = averageFrameMs_ <= 0.0 ? ms : averageFrameMs_ + 0.1 * (ms - averageFrameMs_);
    draw();
}

} // namespace furrow
