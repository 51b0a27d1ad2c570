/*
 * Draws a list of interface items as quads over the current picture, in list order.
 * buildUiPrimitives flattens shapes and laid-out text into primitives, and draw expands each into
 * six vertices, streams them into one buffer and issues a draw for every run of the same kind. The
 * glyph atlas is shared with the text system, which fills it during layout; it is therefore
 * uploaded after the primitives are built and before anything is drawn.
 */
#include "platform/render/UiRenderer.h"

#include "platform/render/Shaders.h"

#include <algorithm>
#include <string>

namespace furrow {

namespace {
// The sum of the attribute sizes 2 + 2 + 4 + 4 + 4 + 2. The constructor's table, the array written
// in draw and the inputs of uiVertex must change together with it.
constexpr int kFloatsPerVertex = 18;
} // namespace

// Appends to out without clearing it. On false, out still holds the primitives of the items before
// the one whose layout failed, so a caller that retries must clear it first.
bool buildUiPrimitives(const std::vector<UiDrawItem>& items, TextSystem& text,
                       std::vector<UiPrimitive>& out) {
    std::vector<TextQuad> quads;
    for (const UiDrawItem& item : items) {
        if (item.color.a <= 0.0f) continue;
        if (item.kind == UiDrawItem::Kind::Shape) {
            float fill = std::clamp(item.fillAmount, 0.0f, 1.0f);
            if (fill <= 0.0f) continue;
            std::size_t first = out.size();
            appendShape(out, item.shape, item.min, item.max, item.color);
            if (fill < 1.0f) {
                // The shape keeps its full geometry and is cut in the fragment shader: from x =
                // 100 to 300, a fill of 0.25 clips at 150.
                float clip = item.min.x + fill * (item.max.x - item.min.x);
                for (std::size_t i = first; i < out.size(); ++i)
                    out[i].clipX = clip;
            }
            continue;
        }
        quads.clear();
        TextStyle style{item.fontSize, item.bold, item.align};
        if (!text.layout(item.text, style, item.min, item.max, quads)) return false;
        for (const TextQuad& q : quads) {
            UiPrimitive p;
            p.kind = UiPrimitive::Kind::Glyph;
            p.center = 0.5f * (q.min + q.max);
            p.extent = 0.5f * (q.max - q.min);
            p.color = item.color;
            // Glyphs use the first four parameters for their atlas rectangle instead of shape
            // dimensions.
            p.p = {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y, 0, 0, 0, 0};
            out.push_back(p);
        }
    }
    return true;
}

UiRenderer::UiRenderer(TextSystem& text)
    : text_(text), vao_(gl::makeVertexArray()), vbo_(gl::makeBuffer()), atlas_(gl::makeTexture()) {
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[] = {2, 2, 4, 4, 4, 2};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 6; ++i) {
        // The attribute pointer remembers the buffer bound at this moment, so vbo_ has to be bound
        // before the loop.
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += std::size_t(sizes[i]);
    }
    glBindVertexArray(0);

    glBindTexture(GL_TEXTURE_2D, atlas_.id());
    // The default minifying filter expects mipmaps; without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Builds the program for a kind on first use and leaves it bound. The enum's numbers must match
// the KIND tests in uiFragment.
gl::Program& UiRenderer::program(UiPrimitive::Kind kind, Vec2 screen) {
    std::unique_ptr<gl::Program>& p = programs_[int(kind)];
    if (!p) {
        const std::string define = "#define KIND " + std::to_string(int(kind)) + "\n";
        const std::string name = "ui " + std::to_string(int(kind));
        p = std::make_unique<gl::Program>(
            name.c_str(), shaders::uiVertex,
            shaders::withDefines(shaders::uiFragment, define.c_str()).c_str());
        p->use();
        p->set("uAtlas", 1);
    }
    p->use();
    p->set("uScreen", screen);
    return *p;
}

void UiRenderer::uploadAtlas() {
    GlyphAtlas& atlas = text_.atlas();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlas_.id());
    // Rows are single bytes a texel; the default alignment of 4 would skew atlases whose width is
    // not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (atlasGeneration_ < 0) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, atlas.pixels());
        atlasGeneration_ = atlas.generation();
        atlas.clearDirty();
        return;
    }
    if (atlas.dirtyBottom() > atlas.dirtyTop()) {
        const int top = atlas.dirtyTop();
        // Sends whole rows only, so the source stays contiguous: with size 512 and dirty rows 20
        // to 36, 16 rows starting at byte 10240.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, atlas.size(), atlas.dirtyBottom() - top, GL_RED,
                        GL_UNSIGNED_BYTE,
                        atlas.pixels() + std::size_t(top) * std::size_t(atlas.size()));
        atlas.clearDirty();
    }
    atlasGeneration_ = atlas.generation();
}

void UiRenderer::draw(const std::vector<UiDrawItem>& items, Vec2 screen) {
    primitives_.clear();
    if (!buildUiPrimitives(items, text_, primitives_)) {
        // The atlas is full of glyphs of other sizes: start it afresh.
        text_.atlas().reset();
        // Primitives already built point at glyph places that the reset gave up, so the whole list
        // is laid out again.
        primitives_.clear();
        buildUiPrimitives(items, text_, primitives_);
    }
    if (primitives_.empty()) return;

    vertices_.clear();
    vertices_.reserve(primitives_.size() * 6 * kFloatsPerVertex);
    static constexpr Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const UiPrimitive& p : primitives_) {
        for (Vec2 c : corners) {
            Vec2 pos = p.center + c * p.extent;
            Vec2 local = c * p.extent;
            if (p.kind == UiPrimitive::Kind::Glyph)
                local = glm::mix(Vec2(p.p[0], p.p[1]), Vec2(p.p[2], p.p[3]), 0.5f * (c + 1.0f));
            const float v[kFloatsPerVertex] = {pos.x,     pos.y,     local.x,
                                               local.y,   p.color.r, p.color.g,
                                               p.color.b, p.color.a, float(int(p.kind)),
                                               p.p[0],    p.p[1],    p.p[2],
                                               p.p[3],    p.p[4],    p.p[5],
                                               p.p[6],    p.p[7],    p.clipX};
            vertices_.insert(vertices_.end(), v, v + kFloatsPerVertex);
        }
    }

    uploadAtlas();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    // Back to front as listed; neighbours of one kind go in one draw.
    for (std::size_t first = 0; first < primitives_.size();) {
        // Only neighbours are merged, since sorting by kind would break the overlap order: box,
        // box, glyph, box takes three draws.
        const UiPrimitive::Kind kind = primitives_[first].kind;
        std::size_t end = first + 1;
        while (end < primitives_.size() && primitives_[end].kind == kind)
            ++end;
        program(kind, screen);
        glDrawArrays(GL_TRIANGLES, GLint(first * 6), GLsizei((end - first) * 6));
        first = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

} // namespace furrow
