/*
 * Checks how UI items are turned into primitives, comparing centres, extents and clip lines as
 * numbers without drawing anything. appendShape breaks one shape into pieces inside a rectangle;
 * buildUiPrimitives goes through a list of items in order, cuts shapes at their fill amount and
 * gets the glyphs of text items from a TextSystem. Only the glyph test needs fonts on disk.
 */
#include "platform/render/UiRenderer.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace furrow;

namespace {

// Leaves kind at its default, which makes the item a shape; text items set it themselves.
UiDrawItem shapeItem(UiShape shape, Vec2 min, Vec2 max, float fill = 1.0f) {
    UiDrawItem item;
    item.shape = shape;
    item.min = min;
    item.max = max;
    item.fillAmount = fill;
    item.color = Vec4(0.2f, 0.6f, 0.3f, 1.0f);
    return item;
}

TEST(UiShapesTest, EveryIconStaysInsideItsRectangle) {
    const Vec2 min(100, 200), max(180, 240); // wider than tall: icons keep their proportions
    // The icons are the enumerators from Pause to the end of the name table, so an icon placed
    // before Pause would not be checked here.
    for (std::size_t i = std::size_t(UiShape::Pause); i < std::size(EnumNames<UiShape>::names);
         ++i) {
        const std::string_view name = EnumNames<UiShape>::names[i];
        std::vector<UiPrimitive> prims;
        appendShape(prims, UiShape(i), min, max, Vec4(1));
        ASSERT_FALSE(prims.empty()) << name;
        // An icon gets the largest centred square: 80 by 40 leaves 40 by 40 from x = 120 to 160,
        // which is 20 in from either side.
        for (const UiPrimitive& p : prims) {
            // The quad around each primitive has a pixel of margin for its soft edge.
            EXPECT_GE(p.center.x - p.extent.x, min.x + 20.0f - 1.5f) << name;
            EXPECT_LE(p.center.x + p.extent.x, max.x - 20.0f + 1.5f) << name;
            EXPECT_GE(p.center.y - p.extent.y, min.y - 1.5f) << name;
            EXPECT_LE(p.center.y + p.extent.y, max.y + 1.5f) << name;
        }
    }
}

TEST(UiShapesTest, MirroredIconsAreTheirOriginalsFlipped) {
    for (auto [left, right] : {std::pair{UiShape::ArrowLeft, UiShape::ArrowRight},
                               {UiShape::SteerLeft, UiShape::SteerRight}}) {
        std::vector<UiPrimitive> a, b;
        appendShape(a, left, Vec2(0), Vec2(100), Vec4(1));
        appendShape(b, right, Vec2(0), Vec2(100), Vec4(1));
        ASSERT_EQ(a.size(), b.size());
        // Mirroring in a 100 wide square sends x to 100 - x and leaves y alone, so a piece at 30
        // has its partner at 70. Pieces are compared by index, so both icons must be built in the
        // same order.
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].center.x, 100.0f - b[i].center.x, 1e-4f) << int(left);
            EXPECT_NEAR(a[i].center.y, b[i].center.y, 1e-4f) << int(left);
        }
    }
}

TEST(UiShapesTest, PlainShapesFillTheirRectangle) {
    struct Case {
        UiShape shape;
        float radius; // of the corners
    };
    // Corner radii come from the shorter side, here 40: 0.22 * 40 = 8.8 for Rounded and half of
    // it, 20, for Circle, which makes a pill in a rectangle this wide.
    for (Case c : {Case{UiShape::Rect, 0.0f}, Case{UiShape::Rounded, 0.22f * 40.0f},
                   Case{UiShape::Circle, 20.0f}}) {
        std::vector<UiPrimitive> prims;
        appendShape(prims, c.shape, Vec2(10, 10), Vec2(110, 50), Vec4(1));
        ASSERT_EQ(prims.size(), 1u) << int(c.shape);
        EXPECT_EQ(prims[0].kind, UiPrimitive::Kind::Box);
        // The rectangle runs from 10 to 110 and from 10 to 50, so its middle is (60, 30), and the
        // 50 and 20 expected below are half its width and height.
        EXPECT_EQ(prims[0].center, Vec2(60, 30));
        EXPECT_EQ(prims[0].p[0], 50.0f);
        EXPECT_EQ(prims[0].p[1], 20.0f);
        EXPECT_NEAR(prims[0].p[2], c.radius, 1e-4f) << int(c.shape);
    }
}

// The names data may use and the icons drawn are one list.
TEST(UiShapesTest, EveryIconHasAShapeNameAndEveryNameADrawing) {
    const auto& names = EnumNames<UiShape>::names;
    // The comparison is by order as well as content; the plain shapes before Pause stay out of it.
    const std::vector<std::string_view> icons(std::begin(names) + std::size_t(UiShape::Pause),
                                              std::end(names));
    EXPECT_EQ(icons, iconNames());
}

TEST(UiShapesTest, FillAmountCutsTheShapeFromTheLeft) {
    // No fonts are loaded: the builder asks for a text system even when the items are all shapes.
    TextSystem text("", "", 64);
    struct Case {
        float fill;
        std::size_t primitives;
        float clip;
    };
    // A quarter of a 200 wide bar ends at x = 50. Full and overfull items get 1e9, too far right
    // to cut anything, and an empty one makes no primitive, so its clip value is not read.
    for (Case c :
         {Case{1.0f, 1, 1e9f}, Case{0.25f, 1, 50.0f}, Case{0.0f, 0, 0.0f}, Case{1.5f, 1, 1e9f}}) {
        std::vector<UiPrimitive> prims;
        ASSERT_TRUE(buildUiPrimitives({shapeItem(UiShape::Rect, Vec2(0, 0), Vec2(200, 20), c.fill)},
                                      text, prims));
        ASSERT_EQ(prims.size(), c.primitives) << c.fill;
        if (!prims.empty()) {
            EXPECT_EQ(prims[0].clipX, c.clip) << c.fill;
        }
    }
    // The cut is taken from the item's rectangle, 0.5 * 100 = 50, and not from the width of the
    // single piece.
    std::vector<UiPrimitive> icon;
    ASSERT_TRUE(
        buildUiPrimitives({shapeItem(UiShape::Star, Vec2(0), Vec2(100), 0.5f)}, text, icon));
    for (const UiPrimitive& p : icon)
        EXPECT_EQ(p.clipX, 50.0f) << "every piece of an icon is cut at the same line";
}

TEST(UiShapesTest, TextBecomesGlyphsInDrawOrder) {
    if (!std::filesystem::exists(defaultFontPath(false)))
        GTEST_SKIP() << "the DejaVu fonts (fonts-dejavu-core) are not installed";
    TextSystem text(defaultFontPath(false), defaultFontPath(true), 512);
    UiDrawItem label;
    label.kind = UiDrawItem::Kind::Text;
    label.text = "Go";
    label.min = Vec2(0, 0);
    label.max = Vec2(200, 60);
    label.fontSize = 30;
    label.color = Vec4(1, 1, 0, 1);
    // Only the alpha differs from the visible label, so nothing else can explain the missing
    // glyphs.
    UiDrawItem hidden = label;
    hidden.color.a = 0.0f;
    std::vector<UiPrimitive> prims;
    ASSERT_TRUE(buildUiPrimitives(
        {shapeItem(UiShape::Rounded, Vec2(0), Vec2(200, 60)), label, hidden}, text, prims));
    ASSERT_EQ(prims.size(), 3u) << "the panel, then G and o; nothing for a see-through text";
    EXPECT_EQ(prims[0].kind, UiPrimitive::Kind::Box);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(prims[i].kind, UiPrimitive::Kind::Glyph);
        EXPECT_EQ(prims[i].color, label.color);
        // The label sets no alignment, so this also checks that the default is centred:
        // left-aligned letters would begin near 0.
        EXPECT_GT(prims[i].center.x, 50.0f);
        EXPECT_LT(prims[i].center.x, 150.0f);
    }
    EXPECT_LT(prims[1].center.x, prims[2].center.x);
}

} // namespace
