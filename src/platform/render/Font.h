#pragma once
// Text for the user interface: TrueType faces rasterised at the exact pixel
// size each text is drawn at (so text stays crisp at any window size) into
// one shared glyph atlas, and laid out into quads inside a rectangle.

#include "platform/Math.h"
#include "platform/ui/UiDraw.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace furrow {

class FontFace {
  public:
    FontFace();
    ~FontFace();
    FontFace(FontFace&&) noexcept;
    FontFace& operator=(FontFace&&) noexcept;

    // Reads a .ttf file; false (and an empty face) when it cannot be used.
    bool load(const std::filesystem::path& file);
    bool loaded() const;

    // Font units to pixels for text of that size (the em square in pixels).
    float scale(float pixelSize) const;
    float ascent(float pixelSize) const;     // above the baseline, pixels
    float lineHeight(float pixelSize) const; // baseline to baseline
    float advance(char32_t c, float pixelSize) const;
    float kerning(char32_t left, char32_t right, float pixelSize) const;

    // The glyph's bitmap box at that size, relative to the pen on the baseline (y down).
    void box(char32_t c, float pixelSize, int& x0, int& y0, int& x1, int& y1) const;
    // Rasterises the glyph into a w x h area of an 8-bit image with that stride.
    void rasterise(char32_t c, float pixelSize, std::uint8_t* out, int w, int h, int stride) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where a glyph sits in the atlas and how it sits on the baseline.
struct GlyphSlot {
    int x = 0, y = 0, w = 0, h = 0; // atlas pixels
    int left = 0, top = 0;          // bitmap offset from the pen, y down
    float advance = 0.0f;           // pen movement, pixels
};

// One 8-bit coverage image holding every glyph drawn lately.
class GlyphAtlas {
  public:
    explicit GlyphAtlas(int size = 2048);

    int size() const { return size_; }
    const std::uint8_t* pixels() const { return pixels_.data(); }

    // The glyph of face number `face` at that pixel size; null when the
    // atlas is full (reset it and lay the frame's texts out again).
    const GlyphSlot* glyph(const FontFace& font, int face, int pixelSize, char32_t c);
    void reset();

    // Rows changed since the last upload, [dirtyTop, dirtyBottom); empty when none.
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void clearDirty();
    // Bumped by reset: quads laid out before it are stale.
    int generation() const { return generation_; }

  private:
    int size_;
    std::vector<std::uint8_t> pixels_;
    std::map<std::tuple<int, int, char32_t>, GlyphSlot> slots_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;
    int generation_ = 0;
};

// One glyph of laid-out text: a quad in window pixels and its atlas area.
struct TextQuad {
    Vec2 min{0.0f}, max{0.0f};
    Vec2 uvMin{0.0f}, uvMax{0.0f};
};

struct TextStyle {
    float pixelSize = 32.0f;
    bool bold = false;
    TextAlign align = TextAlign::Center;
};

// The regular and bold faces, their atlas and the layout.
class TextSystem {
  public:
    // Loads both faces; a face that is missing logs once and its texts fall
    // back to the other face (or are not drawn when both are missing).
    TextSystem(const std::filesystem::path& regular, const std::filesystem::path& bold,
               int atlasSize = 2048);

    bool usable() const;
    GlyphAtlas& atlas() { return atlas_; }

    // Lines of a text, wrapped at spaces to fit the width (0 = no wrapping);
    // "\n" always breaks.
    std::vector<std::string> wrap(std::string_view text, const TextStyle& style, float width) const;
    float lineWidth(std::string_view line, const TextStyle& style) const;
    // The size and lines a text takes in a box of that size: wrapped, and
    // shrunk while it is still too wide, or on several lines too high, down
    // to kSmallestFit of its size (where it may overflow).
    struct Fitted {
        float pixelSize = 0.0f;
        std::vector<std::string> lines;
        bool fits = true;
    };
    static constexpr float kSmallestFit = 0.6f;
    Fitted fit(std::string_view text, const TextStyle& style, Vec2 box) const;
    // The same, remembered: a screen shows the same texts frame after frame.
    const Fitted& fitted(std::string_view text, const TextStyle& style, Vec2 box);
    // Lays the text out in the rectangle: fitted, aligned, centred vertically.
    // Appends to out; false when the atlas filled up on the way.
    bool layout(std::string_view text, const TextStyle& style, Vec2 min, Vec2 max,
                std::vector<TextQuad>& out);

  private:
    const FontFace& face(bool bold) const;
    int faceIndex(bool bold) const;

    FontFace regular_;
    FontFace bold_;
    GlyphAtlas atlas_;
    std::map<std::tuple<std::string, float, bool, float, float>, Fitted> fitted_;
};

// Decodes UTF-8; bad bytes read as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// Where the game's fonts live (the DejaVu faces of fonts-dejavu-core).
std::filesystem::path defaultFontPath(bool bold);

} // namespace furrow
