#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using namespace furrow;

namespace {

TEST(Utf8Test, DecodesAndReplacesBrokenBytes) {
    struct Case {
        std::string text;
        std::u32string code;
    };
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
    void SetUp() override {
        if (!std::filesystem::exists(defaultFontPath(false)))
            GTEST_SKIP() << "the DejaVu fonts (fonts-dejavu-core) are not installed";
    }
    static Vec2 extentOf(const std::vector<TextQuad>& quads, Vec2& lo) {
        lo = Vec2(1e9f);
        Vec2 hi(-1e9f);
        for (const TextQuad& q : quads) {
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
        }
        return hi;
    }
    TextSystem text{defaultFontPath(false), defaultFontPath(true), 1024};
};

TEST_F(TextTest, WrapsAtSpacesToFitTheWidth) {
    TextStyle style{20.0f, false, TextAlign::Left};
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

TEST_F(TextTest, AlignsInsideTheRectangleOnWholePixels) {
    const Vec2 min(100, 50), max(500, 150);
    float left = 0, right = 0, centre = 0, top = 0, bottom = 0;
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        std::vector<TextQuad> quads;
        ASSERT_TRUE(text.layout("Harvest", TextStyle{32.0f, false, align}, min, max, quads));
        ASSERT_EQ(quads.size(), 7u);
        for (const TextQuad& q : quads) {
            EXPECT_EQ(q.min.x, std::round(q.min.x));
            EXPECT_EQ(q.min.y, std::round(q.min.y));
            // Drawn exactly as rasterised: one screen pixel per atlas texel.
            EXPECT_NEAR((q.uvMax.x - q.uvMin.x) * 1024.0f, q.max.x - q.min.x, 1e-3f);
        }
        Vec2 lo;
        Vec2 hi = extentOf(quads, lo);
        if (align == TextAlign::Left) left = lo.x;
        if (align == TextAlign::Right) right = hi.x;
        if (align == TextAlign::Center) centre = 0.5f * (lo.x + hi.x);
        top = lo.y;
        bottom = hi.y;
    }
    EXPECT_NEAR(left, min.x, 4.0f);
    EXPECT_NEAR(right, max.x, 4.0f);
    EXPECT_NEAR(centre, 0.5f * (min.x + max.x), 3.0f);
    EXPECT_NEAR(0.5f * (top + bottom), 0.5f * (min.y + max.y), 6.0f) << "centred vertically";
}

TEST_F(TextTest, GlyphsAreRasterisedAtEverySizeTheyAreDrawnAt) {
    auto glyphAt = [&](float size) {
        std::vector<TextQuad> quads;
        EXPECT_TRUE(text.layout("H", TextStyle{size, false, TextAlign::Left}, Vec2(0),
                                Vec2(400, 400), quads));
        return quads.empty() ? TextQuad{} : quads[0];
    };
    const TextQuad small = glyphAt(16.0f), large = glyphAt(64.0f);
    const float smallHeight = small.max.y - small.min.y, largeHeight = large.max.y - large.min.y;
    EXPECT_GT(smallHeight, 8.0f);
    EXPECT_NEAR(largeHeight / smallHeight, 4.0f, 0.4f);
    // The large one has its own bitmap in the atlas, mostly ink for an H.
    const int x0 = int(large.uvMin.x * 1024.0f), y0 = int(large.uvMin.y * 1024.0f);
    const int x1 = int(large.uvMax.x * 1024.0f), y1 = int(large.uvMax.y * 1024.0f);
    int ink = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ink += text.atlas().pixels()[y * 1024 + x] > 128;
    EXPECT_GT(ink, (x1 - x0) * (y1 - y0) / 5);
}

TEST_F(TextTest, AFullAtlasSaysSoAndWorksAgainAfterAReset) {
    TextSystem small(defaultFontPath(false), defaultFontPath(true), 64);
    std::vector<TextQuad> quads;
    EXPECT_FALSE(small.layout("ABCDEFGHIJ", TextStyle{40.0f, false, TextAlign::Left}, Vec2(0),
                              Vec2(900, 100), quads));
    const int generation = small.atlas().generation();
    small.atlas().reset();
    EXPECT_GT(small.atlas().generation(), generation);
    quads.clear();
    EXPECT_TRUE(small.layout("AB", TextStyle{16.0f, false, TextAlign::Left}, Vec2(0),
                             Vec2(900, 100), quads));
    EXPECT_EQ(quads.size(), 2u);
    EXPECT_LT(small.atlas().dirtyTop(), small.atlas().dirtyBottom()) << "new rows to upload";
}

TEST(TextWithoutFontsTest, DrawsNothingRatherThanFailing) {
    TextSystem none("/nonexistent/regular.ttf", "/nonexistent/bold.ttf", 64);
    EXPECT_FALSE(none.usable());
    std::vector<TextQuad> quads;
    EXPECT_TRUE(none.layout("Hello", TextStyle{}, Vec2(0), Vec2(100), quads));
    EXPECT_TRUE(quads.empty());
}

} // namespace
