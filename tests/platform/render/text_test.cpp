/*
 * Checks the way from a string to drawable quads: UTF-8 bytes are decoded to code points, lines
 * are wrapped and shrunk to a box, and glyphs are rasterised into an atlas that the quads point
 * into. The fixture shares one TextSystem over the default regular and bold fonts, and its tests
 * skip when the regular font is not on disk. Widths are measured with lineWidth before they are
 * used as limits, so the cases do not depend on exact font metrics. The other tests cover a full
 * atlas, the letters of the translation catalogues and a system without fonts.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

using namespace furrow;

namespace {

TEST(Utf8Test, DecodesAndReplacesBrokenBytes) {
    struct Case {
        std::string text;
        std::u32string code;
    };
    // A broken sequence costs one U+FFFD for each unusable byte, and decoding goes on at the very
    // next one: E2 82 without its third byte gives two, while C3 before a bracket gives one and
    // keeps the bracket.
    const Case cases[] = {
        {"Go!", U"Go!"},
        {"caf\xc3\xa9", U"caf\u00e9"},
        {"\xe2\x82\xac 5", U"\u20ac 5"},
        {"\xf0\x9f\x9a\x9c", U"\U0001F69C"},
        {"a\xffz", U"a\uFFFDz"},       // never a lead byte
        {"\xe2\x82", U"\uFFFD\uFFFD"}, // cut short
        {"\xc3(", U"\uFFFD("},         // a lead byte without its follower
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeUtf8(c.text), c.code) << c.text;
}

class TextTest : public ::testing::Test {
  protected:
    // The text member is constructed before this runs, so its constructor has to cope with missing
    // font files even in a test that is then skipped.
    void SetUp() override {
        if (!std::filesystem::exists(defaultFontPath(false)))
            GTEST_SKIP() << "the DejaVu fonts (fonts-dejavu-core) are not installed";
    }
    // Returns the upper corner of the box round all quads and writes the lower one to lo. The
    // bounds start inverted, so the first quad replaces both; without quads they stay at 1e9 and
    // -1e9.
    static Vec2 extentOf(const std::vector<TextQuad>& quads, Vec2& lo) {
        lo = Vec2(1e9f);
        Vec2 hi(-1e9f);
        for (const TextQuad& q : quads) {
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
        }
        return hi;
    }
    // The tests multiply texture coordinates by this same 1024 to get texels, so the numbers must
    // change together.
    TextSystem text{defaultFontPath(false), defaultFontPath(true), 1024};
};

TEST_F(TextTest, WrapsAtSpacesToFitTheWidth) {
    TextStyle style{20.0f, false, TextAlign::Left};
    // One pixel more than two words need lets them share a line and leaves no room for the third.
    const float twoWords = text.lineWidth("one two", style);
    EXPECT_EQ(text.wrap("one two three", style, twoWords + 1.0f),
              (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(text.wrap("one two three", style, 0.0f), (std::vector<std::string>{"one two three"}))
        << "no width, no wrapping";
    EXPECT_EQ(text.wrap("Level\nfailed", style, 1000.0f),
              (std::vector<std::string>{"Level", "failed"}));
    EXPECT_EQ(text.wrap("unbreakable", style, 5.0f), (std::vector<std::string>{"unbreakable"}))
        << "a word longer than the width stays whole";
    EXPECT_GT(text.lineWidth("WWW", TextStyle{20.0f, true, TextAlign::Left}),
              text.lineWidth("WWW", style))
        << "bold is wider";
}

// Too wide or, on several lines, too high for its box: wrapped first, then
// shrunk, but never below the floor and never for the height of one line.
TEST_F(TextTest, FitsItsBoxByWrappingThenShrinking) {
    const TextStyle style{30.0f, false, TextAlign::Center};
    const float word = text.lineWidth("Landwirtschaftslevel", style);
    const float line = 35.0f; // one line of 30 px text is about 35 px high
    struct Case {
        const char* what;
        std::string text;
        Vec2 box;
        float lowest, highest; // the size it is drawn at
        std::size_t lines;
        bool fits;
    };
    // A box 0.8 of the word wide needs about 30 * 0.8 = 24 px, hence the bound of 24.5. At 0.3 it
    // would need 9 px, so the size stops at 18 and fits turns false. Two lines at 30 px are about
    // 70 px high, too much for a box of 35; shrinking also narrows the words until they share one
    // line.
    const Case cases[] = {
        {"room enough", "Landwirtschaftslevel", {word + 2, line}, 30, 30, 1, true},
        {"wraps in a tall box", "Level geschafft Level geschafft", {word, 4 * line}, 30, 30, 2, true},
        {"a long word shrinks", "Landwirtschaftslevel", {word * 0.8f, line}, 18, 24.5f, 1, true},
        {"two lines in one line's height", "Fahren parken ackern", {word, line}, 18, 29, 1, true},
        {"one line higher than its box", "Menü", {word, 10}, 30, 30, 1, true},
        {"stops at the floor", "Landwirtschaftslevel", {word * 0.3f, line}, 18, 18, 1, false},
    };
    for (const Case& c : cases) {
        const TextSystem::Fitted f = text.fit(c.text, style, c.box);
        EXPECT_GE(f.pixelSize, c.lowest) << c.what;
        EXPECT_LE(f.pixelSize, c.highest) << c.what;
        EXPECT_EQ(f.lines.size(), c.lines) << c.what;
        EXPECT_EQ(f.fits, c.fits) << c.what;
    }
    // What is drawn is the fitted text: inside the box it was shrunk for.
    std::vector<TextQuad> quads;
    // The box starts at x = 100, so a layout that ignored the rectangle's origin would fail the
    // lower bound.
    ASSERT_TRUE(text.layout("Landwirtschaftslevel", style, Vec2(100, 0),
                            Vec2(100 + word * 0.8f, line), quads));
    Vec2 lo;
    const Vec2 hi = extentOf(quads, lo);
    EXPECT_GE(lo.x, 100.0f);
    EXPECT_LE(hi.x, 100 + word * 0.8f + 1.0f);
}

TEST_F(TextTest, AlignsInsideTheRectangleOnWholePixels) {
    const Vec2 min(100, 50), max(500, 150);
    float left = 0, right = 0, centre = 0, top = 0, bottom = 0;
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        std::vector<TextQuad> quads;
        ASSERT_TRUE(text.layout("Harvest", TextStyle{32.0f, false, align}, min, max, quads));
        ASSERT_EQ(quads.size(), 7u);
        // A whole-pixel corner and a quad as wide as its texels belong together: with only one of
        // them, texels would fall between pixels and blur.
        for (const TextQuad& q : quads) {
            EXPECT_EQ(q.min.x, std::round(q.min.x));
            EXPECT_EQ(q.min.y, std::round(q.min.y));
            // Drawn exactly as rasterised: one screen pixel per atlas texel.
            EXPECT_NEAR((q.uvMax.x - q.uvMin.x) * 1024.0f, q.max.x - q.min.x, 1e-3f);
        }
        Vec2 lo;
        Vec2 hi = extentOf(quads, lo);
        // Each alignment fills its own variable, while top and bottom keep the values of the last,
        // right-aligned pass.
        if (align == TextAlign::Left) left = lo.x;
        if (align == TextAlign::Right) right = hi.x;
        if (align == TextAlign::Center) centre = 0.5f * (lo.x + hi.x);
        top = lo.y;
        bottom = hi.y;
    }
    // The slack is for ink that does not quite fill a letter's advance. Vertically it is larger,
    // because a word without descenders has its ink above the middle of the line.
    EXPECT_NEAR(left, min.x, 4.0f);
    EXPECT_NEAR(right, max.x, 4.0f);
    EXPECT_NEAR(centre, 0.5f * (min.x + max.x), 3.0f);
    EXPECT_NEAR(0.5f * (top + bottom), 0.5f * (min.y + max.y), 6.0f) << "centred vertically";
}

TEST_F(TextTest, GlyphsAreRasterisedAtEverySizeTheyAreDrawnAt) {
    // Lays out a single H and returns its quad, or a default one if none was made, so a failure
    // shows in the expectations and not as a read past the end.
    auto glyphAt = [&](float size) {
        std::vector<TextQuad> quads;
        EXPECT_TRUE(text.layout("H", TextStyle{size, false, TextAlign::Left}, Vec2(0),
                                Vec2(400, 400), quads));
        return quads.empty() ? TextQuad{} : quads[0];
    };
    const TextQuad small = glyphAt(16.0f), large = glyphAt(64.0f);
    const float smallHeight = small.max.y - small.min.y, largeHeight = large.max.y - large.min.y;
    EXPECT_GT(smallHeight, 8.0f);
    // 64 / 16 = 4. Glyph bitmaps are whole pixels high, and one pixel on the small H already
    // shifts the ratio noticeably.
    EXPECT_NEAR(largeHeight / smallHeight, 4.0f, 0.4f);
    // The large one has its own bitmap in the atlas, mostly ink for an H.
    const int x0 = int(large.uvMin.x * 1024.0f), y0 = int(large.uvMin.y * 1024.0f);
    const int x1 = int(large.uvMax.x * 1024.0f), y1 = int(large.uvMax.y * 1024.0f);
    // Counts texels more than half covered, stepping 1024 bytes from row to row. A blank or
    // misplaced region would stay under the fifth asked for.
    int ink = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ink += text.atlas().pixels()[y * 1024 + x] > 128;
    EXPECT_GT(ink, (x1 - x0) * (y1 - y0) / 5);
}

TEST_F(TextTest, AFullAtlasSaysSoAndWorksAgainAfterAReset) {
    // Ten capitals at 40 px need far more room than 64 by 64 texels, so layout has to report
    // false.
    TextSystem small(defaultFontPath(false), defaultFontPath(true), 64);
    std::vector<TextQuad> quads;
    EXPECT_FALSE(small.layout("ABCDEFGHIJ", TextStyle{40.0f, false, TextAlign::Left}, Vec2(0),
                              Vec2(900, 100), quads));
    const int generation = small.atlas().generation();
    small.atlas().reset();
    EXPECT_GT(small.atlas().generation(), generation);
    // The failed layout may have left quads behind, which would spoil the count of two.
    quads.clear();
    EXPECT_TRUE(small.layout("AB", TextStyle{16.0f, false, TextAlign::Left}, Vec2(0),
                             Vec2(900, 100), quads));
    EXPECT_EQ(quads.size(), 2u);
    EXPECT_LT(small.atlas().dirtyTop(), small.atlas().dirtyBottom()) << "new rows to upload";
}

// A letter the faces lack would be drawn as the empty box of a missing glyph.
TEST_F(TextTest, TheFacesHaveEveryLetterOfEveryLanguage) {
    // Puts the glyph's box in front of its pixels, so two glyphs are equal only if place and shape
    // both match. A negative coordinate wraps in the cast, -2 to 254, alike on both sides of the
    // comparison. The four spare bytes keep the buffer from being empty for a glyph without ink,
    // which is not rasterised.
    auto bitmap = [](const FontFace& face, char32_t c) {
        int x0, y0, x1, y1;
        face.box(c, 24.0f, x0, y0, x1, y1);
        std::vector<std::uint8_t> pixels(std::size_t((x1 - x0) * (y1 - y0)) + 4, 0);
        if (x1 > x0 && y1 > y0) face.rasterise(c, 24.0f, pixels.data(), x1 - x0, y1 - y0, x1 - x0);
        pixels.insert(pixels.begin(), {std::uint8_t(x0), std::uint8_t(y0), std::uint8_t(x1),
                                       std::uint8_t(y1)});
        return pixels;
    };
    std::u32string letters;
    for (const auto& file : std::filesystem::directory_iterator(FURROW_SOURCE_CONTENT "/lang")) {
        std::ifstream in(file.path());
        const nlohmann::json catalogue = nlohmann::json::parse(in);
        // Only the translations are collected, not the English keys. A value that is not a string
        // throws and fails the test.
        for (const auto& [english, translation] : catalogue.items())
            letters += decodeUtf8(translation.get<std::string>());
    }
    // Without letters the loops below would pass having compared nothing.
    ASSERT_FALSE(letters.empty());
    for (bool bold : {false, true}) {
        FontFace face;
        ASSERT_TRUE(face.load(defaultFontPath(bold)));
        const auto missing = bitmap(face, U'\U000E0FFF'); // no face has this one
        std::set<char32_t> seen;
        // Space and the control characters below it are skipped, and the set has each letter
        // rasterised once per face however often it occurs.
        for (char32_t c : letters)
            if (c > U' ' && seen.insert(c).second)
                EXPECT_NE(bitmap(face, c), missing) << "U+" << std::hex << unsigned(c)
                                                    << (bold ? " in bold" : "");
    }
}

TEST(TextWithoutFontsTest, DrawsNothingRatherThanFailing) {
    TextSystem none("/nonexistent/regular.ttf", "/nonexistent/bold.ttf", 64);
    EXPECT_FALSE(none.usable());
    std::vector<TextQuad> quads;
    // True with no quads, unlike the false of a full atlas: a caller that resets the atlas and
    // retries on false would gain nothing here.
    EXPECT_TRUE(none.layout("Hello", TextStyle{}, Vec2(0), Vec2(100), quads));
    EXPECT_TRUE(quads.empty());
}

} // namespace
