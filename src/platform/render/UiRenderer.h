#pragma once
// Draws the user interface's draw list (and the developer overlay) over the
// 3D picture: shapes from distance fields, text from the glyph atlas, all in
// one buffer. A software renderer runs every branch of a shader, so each
// kind of primitive has a program of its own, and a run of one kind is one draw.

#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/UiShapes.h"
#include "platform/ui/UiDraw.h"

#include <memory>
#include <vector>

namespace furrow {

// The primitives of a draw list, back to front. Texts are laid out with the
// text system (filling its atlas); false when the atlas ran full on the way.
bool buildUiPrimitives(const std::vector<UiDrawItem>& items, TextSystem& text,
                       std::vector<UiPrimitive>& out);

class UiRenderer {
  public:
    explicit UiRenderer(TextSystem& text);

    // Draws into the bound framebuffer, which is screen pixels large.
    void draw(const std::vector<UiDrawItem>& items, Vec2 screen);

  private:
    void uploadAtlas();
    gl::Program& program(UiPrimitive::Kind kind, Vec2 screen);

    static constexpr int kKinds = 5;
    TextSystem& text_;
    std::unique_ptr<gl::Program> programs_[kKinds]; // made when first drawn
    gl::VertexArray vao_;
    gl::Buffer vbo_;
    gl::Texture atlas_;
    int atlasGeneration_ = -1;
    std::vector<UiPrimitive> primitives_;
    std::vector<float> vertices_;
};

} // namespace furrow
