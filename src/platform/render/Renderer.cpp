/*
 * Draws a frame in a fixed order: gather the scene, update the shadow map, draw each camera, bring
 * the world into the final picture, then put the user interface on top. The world goes straight
 * into the window, or into an offscreen target that is smoothed or copied to the window, or on
 * into a kept picture that is read back and then shown. ensureTargets builds the offscreen targets
 * on first need and drops them when the size changes. stats_ starts afresh with each draw and
 * fills along the way, so the overlay, made near the end, reports the current frame.
 */
#include "platform/render/Renderer.h"

#include "platform/Log.h"
#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Shaders.h"
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace furrow {

namespace {

// Goes by known names within the renderer string; a software renderer with another name is treated
// as a graphics card.
bool softwareRenderer() {
    const std::string renderer = host::rendererName();
    return renderer.find("llvmpipe") != std::string::npos ||
           renderer.find("softpipe") != std::string::npos ||
           renderer.find("SwiftShader") != std::string::npos;
}

// What the automatic choices come to on this GL.
RenderSettings resolved(RenderSettings s) {
    const bool software = softwareRenderer();
    // Quality is settled first because smoothing and the shadow map's size depend on it. Samples
    // and map size change only when left automatic, but low quality turns smoothing off even where
    // it was asked for.
    if (s.quality == RenderQuality::Automatic)
        s.quality = software ? RenderQuality::Low : RenderQuality::Medium;
    if (s.samples < 0) s.samples = software ? 0 : 4;
    // Low quality is what a software renderer can afford: no pass over the
    // finished picture at all.
    if (s.quality == RenderQuality::Low) s.smoothEdges = false;
    if (s.shadowMapSize <= 0)
        s.shadowMapSize = s.quality == RenderQuality::Low    ? 1536
                          : s.quality == RenderQuality::High ? 4096
                                                             : 2048;
    return s;
}

} // namespace

Vec4 Picture::at(int x, int y) const {
    // Coordinates outside the picture give transparent black instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) return Vec4(0.0f);
    const std::uint8_t* p =
        rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return Vec4(p[0], p[1], p[2], p[3]);
}

Renderer::Renderer(Engine& engine, Vec2 targetSize, RenderSettings settings)
    : engine_(engine), settings_(resolved(settings)),
      size_(glm::max(glm::round(targetSize), Vec2(1.0f))),
      smooth_("smooth", shaders::smoothVertex, shaders::smoothFragment),
      emptyVao_(gl::makeVertexArray()) {
    const ShadowLookup lookup =
        settings_.quality == RenderQuality::Low ? ShadowLookup::Texel : ShadowLookup::Soft;
    // The map and the world pass get the same lookup, so that the map is set up for the way the
    // world shader reads it.
    shadows_ = std::make_unique<ShadowMap>(settings_.shadowMapSize, lookup);
    // Keeps the size the map reports, which need not be the one requested.
    settings_.shadowMapSize = shadows_->size();
    world_ = std::make_unique<WorldPass>(lookup);
    text_ = std::make_unique<TextSystem>(defaultFontPath(false), defaultFontPath(true));
    ui_ = std::make_unique<UiRenderer>(*text_);
    smooth_.use();
    // A uniform's value stays with its program, so the texture unit is set just once.
    smooth_.set("uPicture", 0);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    GLint depthBits = 0;
    // The depth query below applies to the bound framebuffer, so the window's must be bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    windowHasDepth_ = depthBits > 0;
    samples_ = std::clamp(settings_.samples, 0, int(maxSamples));
    // Comes last: if anything above throws, the destructor does not run and the engine would be
    // left with a system that no longer exists.
    engine_.addSystem(*this);
}

Renderer::~Renderer() {
    engine_.removeSystem(*this);
}

void Renderer::setTargetSize(Vec2 pixels) {
    // At least one pixel each way, because a framebuffer attachment of zero size is incomplete; a
    // minimised window may report zero.
    size_ = glm::max(glm::round(pixels), Vec2(1.0f));
}

std::optional<Picture> Renderer::takeCapture() {
    std::optional<Picture> out = std::move(capture_);
    // An optional that was moved from still holds a value, so without the reset a second call
    // would return an emptied picture.
    capture_.reset();
    return out;
}

void Renderer::ensureTargets(bool offscreen) {
    // Runs for direct frames too, so a resize frees the old framebuffers even if no new ones are
    // needed. An empty picture_ is the sign that everything has to be built again.
    if (size_ != targetBuilt_) {
        worldTarget_.reset();
        picture_.reset();
        targetBuilt_ = size_;
    }
    // Made only when a frame first needs them: a world drawn straight into
    // the window does without.
    if (!offscreen || picture_) return;
    const GLsizei w = GLsizei(size_.x), h = GLsizei(size_.y);
    auto buildWorld = [&](int samples) {
        worldTarget_ = gl::makeFramebuffer();
        worldDepth_ = gl::makeRenderbuffer();
        // Both are cleared so that just one is set afterwards; finishWorld takes a present
        // worldTexture_ to mean there is no multisampling.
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
            // Without multisampling the colour goes into a texture, since the smoothing shader has
            // to sample it.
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
        // A sample count of 0 gives ordinary storage, so one call serves both cases and depth
        // always matches colour, as a complete framebuffer requires.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  worldDepth_.id());
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    if (!buildWorld(samples_) && samples_ > 0) {
        logLine(LogLevel::info, "Multisampling is not available; drawing without it");
        // Remembered, so that later rebuilds do not repeat the failed attempt.
        samples_ = 0;
        buildWorld(0);
    }
    picture_ = gl::makeFramebuffer();
    // The picture has colour only: smoothing, copying and the user interface all come after the
    // depth test is switched off.
    pictureColor_ = gl::makeRenderbuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, picture_.id());
    glBindRenderbuffer(GL_RENDERBUFFER, pictureColor_.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              pictureColor_.id());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::drawCamera(Camera& camera, GLuint target) {
    const PixelRect r = camera.pixelRect(size_);
    const GLint x = GLint(std::lround(r.min.x));
    // The rectangle is measured from the top and GL counts from the bottom. For the upper half of
    // a 720-pixel picture, min.y 0 and height 360 give y = 360.
    const GLint y = GLint(std::lround(size_.y - r.min.y - r.size.y));
    const GLsizei w = GLsizei(std::lround(r.size.x)), h = GLsizei(std::lround(r.size.y));
    if (w <= 0 || h <= 0) return;
    const View view = View::of(camera, Vec2(float(w), float(h)));
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // glClear ignores the viewport, so without the scissor a small camera would wipe the whole
    // target.
    glEnable(GL_SCISSOR_TEST);
    // Clearing depth also obeys the depth mask, which an earlier pass may have left off.
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == "color") {
        const Vec4 bg = camera.background.rgba;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags != "nothing") {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const WorldPass::Drawn drawn =
        world_->draw(view, scene_, castsShadows() ? shadows_.get() : nullptr, batches_);
    // Added up, since every camera contributes to the same frame's figures.
    stats_.drawCalls += drawn.parts.calls + drawn.otherCalls;
    stats_.drawnParts += drawn.parts.instances;
    stats_.particles += drawn.particles;
}

// The world into the picture: resolved, or with its edges smoothed.
void Renderer::finishWorld(GLuint picture) {
    const GLsizei w = GLsizei(size_.x), h = GLsizei(size_.y);
    // The scissor limits blits as well as drawing; left on, it would cut the result to the last
    // camera's rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (worldTexture_ && settings_.smoothEdges) {
        glBindFramebuffer(GL_FRAMEBUFFER, picture);
        glViewport(0, 0, w, h);
        smooth_.use();
        smooth_.set("uTexel", Vec2(1.0f) / size_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, worldTexture_.id());
        // The triangle has no vertex buffers, yet a core profile refuses to draw without a vertex
        // array bound.
        glBindVertexArray(emptyVao_.id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++stats_.drawCalls;
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, worldTarget_.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture);
        // Also resolves a multisampled world, which is why both rectangles have the same size.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
}

void Renderer::capture() {
    const GLsizei w = GLsizei(size_.x), h = GLsizei(size_.y);
    Picture picture;
    picture.width = w;
    picture.height = h;
    std::vector<std::uint8_t> rows(std::size_t(w) * std::size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    picture.rgba.resize(rows.size());
    const std::size_t stride = std::size_t(w) * 4;
    // glReadPixels delivers the bottom row first and Picture wants the top one: at height 3, row 0
    // comes from source row 2.
    for (GLsizei row = 0; row < h; ++row)
        std::copy_n(rows.data() + std::size_t(h - 1 - row) * stride, stride,
                    picture.rgba.data() + std::size_t(row) * stride);
    capture_ = std::move(picture);
}

std::vector<UiDrawItem> Renderer::overlayItems() const {
    // Text grows with the picture but stays readable when small: 16 pixels at height 720, 24 at
    // 1080, and 14 at 480, where scaling alone gives 11.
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
    // Five lines of 1.3 line heights and half a line of margin above and below: 272 by 120 pixels
    // when line is 16.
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
    // Straight into the window, but for a picture to keep: a hidden window's
    // pixels cannot be read back everywhere, a framebuffer's can. Without
    // smoothing or multisampling the world is drawn there directly too,
    // which spares a copy of every pixel.
    const bool keep = captureRequested_;
    // Cleared before drawing, so one request gives one picture and a request made by the UI source
    // during this draw counts for the next.
    captureRequested_ = false;
    // Decided before ensureTargets can lower samples_, so a frame that finds multisampling
    // unavailable still finishes offscreen. With 4 samples the world is never direct; at low
    // quality with 0 samples it is, given a window with depth and no capture.
    const bool direct = !keep && samples_ == 0 && !settings_.smoothEdges && windowHasDepth_;
    ensureTargets(!direct);
    // Has to precede the rest: castsShadows, the batches and the camera loop all read what it
    // gathers.
    scene_.gather(engine_);
    batches_.addMeshes(scene_.meshKeys());
    stats_ = RenderStats{};
    stats_.objects = scene_.objects;
    stats_.activeObjects = scene_.activeObjects;
    stats_.parts = int(scene_.parts.size());
    stats_.cameras = int(scene_.cameras.size());

    if (!scene_.cameras.empty() && castsShadows()) {
        // The shadow map is fitted to the first camera's view alone; the others draw with the same
        // map.
        Camera& main = *scene_.cameras.front();
        const ShadowMap::Work work = shadows_->update(View::of(main, main.pixelRect(size_).size),
                                                      scene_.lighting, scene_.parts, batches_);
        stats_.shadowRedraws = work.stillRedrawn ? 1 : 0;
        stats_.shadowMovers = work.moving;
        stats_.drawCalls += work.draws.calls;
    } else {
        shadows_->forget();
    }

    const GLuint picture = keep ? picture_.id() : 0;
    const GLuint world = direct ? 0 : worldTarget_.id();

    const GLsizei w = GLsizei(size_.x), h = GLsizei(size_.y);
    glBindFramebuffer(GL_FRAMEBUFFER, world);
    glViewport(0, 0, w, h);
    // glClear obeys both the scissor and the depth mask, so they are reset before the whole target
    // is cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Vec3 horizon = scene_.lighting.skyHorizon;
    // Shows wherever no camera draws, and behind cameras that do not clear colour.
    glClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* camera : scene_.cameras)
        drawCamera(*camera, world);
    // The two are equal only when drawing directly, and then the world is already in place.
    if (world != picture) finishWorld(picture);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, picture);
    glViewport(0, 0, w, h);
    std::vector<UiDrawItem> items;
    // Asked for after the world is finished, so smoothing never touches text and panels.
    if (uiSource_) items = uiSource_(engine_, size_);
    // Counted before the overlay's own items join, so the overlay does not count itself.
    stats_.uiItems = int(items.size());
    if (overlay_) {
        std::vector<UiDrawItem> extra = overlayItems();
        items.insert(items.end(), extra.begin(), extra.end());
    }
    ui_->draw(items, size_);

    if (keep) {
        capture();
        // A captured frame was drawn offscreen, so it is copied to the window, which would
        // otherwise miss this frame.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::frameEnd() {
    const double ms = engine_.time().frameTime * 1000.0;
    // Moves a tenth of the way to each new time, which steadies the overlay's figure: an average
    // of 16 ms and a frame of 26 give 17. The first frame is taken as it is.
    averageFrameMs_ = averageFrameMs_ <= 0.0 ? ms : averageFrameMs_ + 0.1 * (ms - averageFrameMs_);
    draw();
}

} // namespace furrow
