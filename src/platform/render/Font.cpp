/*
 * Loads TrueType faces through stb_truetype, packs their glyphs into one coverage image and turns
 * text into quads that point into it. TextSystem::layout drives the work: it takes size and lines
 * from fitted, which runs fit, wrap and lineWidth for a text it does not remember, then asks the
 * atlas for each glyph, rasterised on first use. When the atlas is full, layout returns false; the
 * caller must then reset the atlas and lay out the frame's texts again, since earlier quads point
 * at erased pixels.
 */
#include "platform/render/Font.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace furrow {

// ---------------------------------------------------------------- faces

struct FontFace::Impl {
    // stbtt_fontinfo keeps a pointer into these bytes instead of copying them, so they must live
    // unchanged as long as info does.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    // In unscaled font units; descent is normally negative, as it lies below the baseline.
    int ascent = 0, descent = 0, lineGap = 0;
};

// The special members are defined here because unique_ptr can only delete Impl where the type is
// complete.
FontFace::FontFace() = default;
FontFace::~FontFace() = default;
FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;

// Drops the old face first and stores the new one only once everything has succeeded, so a failed
// load leaves an empty face, not the previous or a half-read one.
bool FontFace::load(const std::filesystem::path& file) {
    impl_.reset();
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The empty test comes first because the stb calls read the data straight away. Index 0 picks
    // the first font of a collection.
    if (impl->data.empty() || !stbtt_InitFont(&impl->info, impl->data.data(),
                                              stbtt_GetFontOffsetForIndex(impl->data.data(), 0)))
        return false;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    impl_ = std::move(impl);
    return true;
}

bool FontFace::loaded() const {
    return impl_ != nullptr;
}

// With 2048 units to the em, size 32 gives 1/64, so an advance of 1024 units is 16 pixels. An
// empty face gives 0, as do the metrics built on this.
float FontFace::scale(float pixelSize) const {
    return impl_ ? stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize) : 0.0f;
}

float FontFace::ascent(float pixelSize) const {
    return impl_ ? float(impl_->ascent) * scale(pixelSize) : 0.0f;
}

float FontFace::lineHeight(float pixelSize) const {
    // Subtracting the negative descent adds it: 1900, -500 and a gap of 0 make 2400 units, or 37.5
    // pixels at a scale of 1/64.
    return impl_ ? float(impl_->ascent - impl_->descent + impl_->lineGap) * scale(pixelSize) : 0.0f;
}

float FontFace::advance(char32_t c, float pixelSize) const {
    if (!impl_) return 0.0f;
    int advance = 0, bearing = 0;
    // The bearing is fetched but not used, because the left edge from box already includes it.
    stbtt_GetCodepointHMetrics(&impl_->info, int(c), &advance, &bearing);
    return float(advance) * scale(pixelSize);
}

float FontFace::kerning(char32_t left, char32_t right, float pixelSize) const {
    if (!impl_) return 0.0f;
    return float(stbtt_GetCodepointKernAdvance(&impl_->info, int(left), int(right))) *
           scale(pixelSize);
}

void FontFace::box(char32_t c, float pixelSize, int& x0, int& y0, int& x1, int& y1) const {
    x0 = y0 = x1 = y1 = 0;
    if (!impl_) return;
    float s = scale(pixelSize);
    stbtt_GetCodepointBitmapBox(&impl_->info, int(c), s, s, &x0, &y0, &x1, &y1);
}

void FontFace::rasterise(char32_t c, float pixelSize, std::uint8_t* out, int w, int h,
                         int stride) const {
    if (!impl_ || w <= 0 || h <= 0) return;
    // Must be the scale box used, or the bitmap would not match the w and h taken from that box.
    float s = scale(pixelSize);
    stbtt_MakeCodepointBitmap(&impl_->info, out, w, h, stride, s, s, int(c));
}

// ---------------------------------------------------------------- atlas

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(std::size_t(size) * std::size_t(size), 0) {}

// Frees every slot, so pointers returned by glyph dangle afterwards. All rows are marked dirty so
// that the next upload also wipes the old picture.
void GlyphAtlas::reset() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t(0));
    slots_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    dirtyTop_ = 0;
    dirtyBottom_ = size_;
    ++generation_;
}

void GlyphAtlas::clearDirty() {
    dirtyTop_ = dirtyBottom_ = 0;
}

// Packs glyphs left to right on shelves, each as high as its tallest glyph. The key holds the face
// number, not the font, so a number must always go with the same font. Returned pointers survive
// later insertions, as map nodes do not move, and last until reset.
const GlyphSlot* GlyphAtlas::glyph(const FontFace& font, int face, int pixelSize, char32_t c) {
    auto key = std::make_tuple(face, pixelSize, c);
    if (auto it = slots_.find(key); it != slots_.end()) return &it->second;

    GlyphSlot slot;
    int x0, y0, x1, y1;
    font.box(c, float(pixelSize), x0, y0, x1, y1);
    slot.w = std::max(0, x1 - x0);
    slot.h = std::max(0, y1 - y0);
    slot.left = x0;
    slot.top = y0;
    slot.advance = font.advance(c, float(pixelSize));
    constexpr int pad = 1; // keeps neighbours out of each other's filtering
    // Too big even for an empty atlas, so a reset would not help here.
    if (slot.w + pad > size_ || slot.h + pad > size_) return nullptr;
    // Starts a new shelf below the current one: in a 2048 atlas, a glyph 10 wide at shelfX_ 2040
    // would need 2051 columns.
    if (shelfX_ + slot.w + pad > size_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + slot.h + pad > size_) return nullptr;
    slot.x = shelfX_;
    slot.y = shelfY_;
    font.rasterise(c, float(pixelSize),
                   pixels_.data() + std::size_t(slot.y) * std::size_t(size_) + slot.x, slot.w,
                   slot.h, size_);
    shelfX_ += slot.w + pad;
    shelfHeight_ = std::max(shelfHeight_, slot.h + pad);
    if (slot.h > 0) {
        // An empty range must be replaced, not widened: a glyph on rows 100 to 119 gives [100,
        // 120), whereas a minimum with the cleared top of 0 would upload from row 0.
        if (dirtyBottom_ <= dirtyTop_) {
            dirtyTop_ = slot.y;
            dirtyBottom_ = slot.y + slot.h;
        } else {
            dirtyTop_ = std::min(dirtyTop_, slot.y);
            dirtyBottom_ = std::max(dirtyBottom_, slot.y + slot.h);
        }
    }
    // Blank glyphs such as the space are stored too, for their advance.
    return &slots_.emplace(key, slot).first->second;
}

// ---------------------------------------------------------------- text

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t c = b;
        // The lead byte tells how many continuation bytes follow, and each adds six bits. C3 A9
        // starts as 3 and becomes (3 << 6) | 0x29 = E9.
        if ((b & 0xe0) == 0xc0) {
            extra = 1;
            c = b & 0x1f;
        } else if ((b & 0xf0) == 0xe0) {
            extra = 2;
            c = b & 0x0f;
        } else if ((b & 0xf8) == 0xf0) {
            extra = 3;
            c = b & 0x07;
        }
        bool ok = b < 0x80 || extra > 0;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Moves on one byte only, so a valid character after a broken sequence is still read.
            // A text cut off after E2 82 therefore yields two replacement characters.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

std::filesystem::path defaultFontPath(bool bold) {
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TextSystem::TextSystem(const std::filesystem::path& regular, const std::filesystem::path& bold,
                       int atlasSize)
    : atlas_(atlasSize) {
    if (!regular_.load(regular))
        logLine(LogLevel::error, "Cannot read the font " + regular.string());
    if (!bold_.load(bold)) logLine(LogLevel::error, "Cannot read the font " + bold.string());
}

bool TextSystem::usable() const {
    return regular_.loaded() || bold_.loaded();
}

// Falls back to the other face. With both missing it returns an empty one, whose measurements are
// all 0.
const FontFace& TextSystem::face(bool bold) const {
    if (bold) return bold_.loaded() ? bold_ : regular_;
    return regular_.loaded() ? regular_ : bold_;
}

int TextSystem::faceIndex(bool bold) const {
    // Compares the face really used, so bold text falling back to the regular face shares its
    // atlas slots.
    return &face(bold) == &bold_ ? 1 : 0;
}

float TextSystem::lineWidth(std::string_view line, const TextStyle& style) const {
    const FontFace& f = face(style.bold);
    // The same rounding as in fit; a fractional size would measure text differently from how it is
    // drawn.
    float size = std::max(1.0f, std::round(style.pixelSize));
    float w = 0.0f;
    char32_t prev = 0;
    for (char32_t c : decodeUtf8(line)) {
        if (prev) w += f.kerning(prev, c, size);
        w += f.advance(c, size);
        prev = c;
    }
    return w;
}

std::vector<std::string> TextSystem::wrap(std::string_view text, const TextStyle& style,
                                          float width) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string line;
        std::size_t i = 0;
        // The <= lets an empty paragraph pass once with an empty word, so "a\n\nb" gives three
        // lines and an empty text gives one.
        while (i <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', i);
            if (space == std::string_view::npos) space = paragraph.size();
            std::string_view word = paragraph.substr(i, space - i);
            std::string candidate =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            // The line.empty() test gives a word wider than the box a line of its own, unbroken,
            // instead of pushing an empty line before it.
            if (width > 0.0f && !line.empty() && lineWidth(candidate, style) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
            i = space + 1;
        }
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

TextSystem::Fitted TextSystem::fit(std::string_view text, const TextStyle& style, Vec2 box) const {
    const FontFace& f = face(style.bold);
    const float wanted = std::max(1.0f, std::round(style.pixelSize));
    const float smallest = std::max(1.0f, std::round(wanted * kSmallestFit));
    Fitted out;
    // Taking off 0.5 before rounding makes each step at least one pixel smaller until the floor,
    // so the loop ends. From 32, with a floor of 19, it tries 32, 29, 26, 23, 21 and 19.
    for (float size = wanted;; size = std::max(smallest, std::round(size * 0.92f - 0.5f))) {
        TextStyle at = style;
        at.pixelSize = size;
        out.pixelSize = size;
        out.lines = wrap(text, at, box.x);
        float widest = 0.0f;
        for (const std::string& line : out.lines)
            widest = std::max(widest, lineWidth(line, at));
        const float height = f.lineHeight(size) * float(out.lines.size());
        // A single line may be higher than the box; only its width can shrink it. A box width of 0
        // or less sets no limit.
        out.fits = (box.x <= 0.0f || widest <= box.x) && (out.lines.size() == 1 || height <= box.y);
        if (out.fits || size <= smallest) return out;
    }
}

const TextSystem::Fitted& TextSystem::fitted(std::string_view text, const TextStyle& style,
                                             Vec2 box) {
    // Texts that change every frame (a timer, a speed) would grow it for ever.
    constexpr std::size_t kMostRemembered = 512;
    // The alignment is left out because it changes neither size nor lines.
    auto key = std::make_tuple(std::string(text), style.pixelSize, style.bold, box.x, box.y);
    auto it = fitted_.find(key);
    if (it != fitted_.end()) return it->second;
    // Empties the whole store, so a returned reference holds only until a later call with a new
    // text.
    if (fitted_.size() >= kMostRemembered) fitted_.clear();
    return fitted_.emplace(std::move(key), fit(text, style, box)).first->second;
}

bool TextSystem::layout(std::string_view text, const TextStyle& style, Vec2 min, Vec2 max,
                        std::vector<TextQuad>& out) {
    if (!usable() || text.empty()) return true;
    const FontFace& f = face(style.bold);
    const int faceId = faceIndex(style.bold);
    const Fitted& fitted = this->fitted(text, style, max - min);
    const int size = int(fitted.pixelSize);
    const float fsize = float(size);
    const float lineHeight = f.lineHeight(fsize);
    const float inv = 1.0f / float(atlas_.size());
    TextStyle drawn = style;
    drawn.pixelSize = fsize;

    const std::vector<std::string>& lines = fitted.lines;
    // Centres the block of lines: two lines of 30 in a box from 0 to 100 start at 20.
    float top = 0.5f * (min.y + max.y) - 0.5f * lineHeight * float(lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        float width = lineWidth(lines[n], drawn);
        float x = style.align == TextAlign::Left    ? min.x
                  : style.align == TextAlign::Right ? max.x - width
                                                    : 0.5f * (min.x + max.x - width);
        // Whole pixels keep the rasterised glyphs exactly as drawn.
        float pen = std::round(x);
        float baseline = std::round(top + lineHeight * float(n) + f.ascent(fsize));
        char32_t prev = 0;
        for (char32_t c : decodeUtf8(lines[n])) {
            if (prev) pen += f.kerning(prev, c, fsize);
            prev = c;
            const GlyphSlot* g = atlas_.glyph(f, faceId, size, c);
            // Quads already added stay in out, so the caller must discard them before trying
            // again.
            if (!g) return false;
            if (g->w > 0 && g->h > 0) {
                TextQuad q;
                // Only the quad is rounded; pen keeps its fraction so that rounding errors do not
                // add up along the line. g->top is negative above the baseline.
                q.min = Vec2(std::round(pen) + float(g->left), baseline + float(g->top));
                q.max = q.min + Vec2(float(g->w), float(g->h));
                q.uvMin = Vec2(float(g->x), float(g->y)) * inv;
                q.uvMax = Vec2(float(g->x + g->w), float(g->y + g->h)) * inv;
                out.push_back(q);
            }
            pen += g->advance;
        }
    }
    return true;
}

} // namespace furrow
