/*
 * Checks how UI scenes become draw items. Most tests load a small JSON scene, ask for its draw
 * list and compare the items by position in that list with figures worked out by hand, so an
 * element added to or moved within a scene shifts the indices the checks use. Rectangles are in
 * window pixels with y growing downwards, and the canvas scale is measured against a 1280x720
 * reference screen. The scale rule is also tried on a bare Canvas without a scene, and the last
 * two tests stop at loading, where bad content has to throw LoadError.
 */
#include "UiFixture.h"
#include "platform/ui/Layout.h"

#include <cmath>

using namespace furrow;
using namespace furrow::test;

namespace {

// Gives the shared UiTest fixture a suite name of its own, so results are reported under
// LayoutTest.
class LayoutTest : public UiTest {};

// Compares both corners within a thousandth of a pixel, since scaling leaves rounding in the
// floats. The label tells which element and window failed, because one test calls this many times.
void expectRect(const UiDrawItem& item, Vec2 min, Vec2 max, const std::string& what) {
    EXPECT_NEAR(item.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(item.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(item.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(item.max.y, max.y, 1e-3f) << what;
}

// A HUD anchored to corners and edges, with a text nested in a bar.
const char* kHud = R"([
  {"name": "Hud", "components": [{"type": "Canvas", "match": 1}], "children": [
    {"name": "Pause", "components": [
      {"type": "Rect", "anchor": "top-right", "pivot": [1, 0], "offset": [-20, 20], "size": [80, 80]},
      {"type": "Image", "shape": "rounded"}]},
    {"name": "Bar", "components": [
      {"type": "Rect", "anchor": "bottom-stretch", "pivot": [0.5, 1], "offset": [0, -10],
       "size": [-40, 60]},
      {"type": "Image"}],
     "children": [
      {"name": "Label", "components": [
        {"type": "Rect", "anchor": "left", "pivot": [0, 0.5], "offset": [10, 0], "size": [200, 40]},
        {"type": "Text", "text": "0 2 : 3 9", "fontSize": 30}]}]},
    {"name": "Middle", "components": [{"type": "Rect", "size": [400, 200]}, {"type": "Image"}]},
    {"name": "Backdrop", "components": [{"type": "Image", "color": "#00000080"}]}
  ]}
])";

// At 1280x720 the scale is 1. Pause hangs by its top right corner 20 in from the window's corner,
// so it spans x 1180 to 1260. Bar stretches across its parent, where a size of -40 means 40
// narrower: 1240 wide, from 20 to 1260. Label is placed inside Bar, so its left edge is 20 + 10 =
// 30, and it is centred on Bar's middle at y 680, giving 660 to 700.
TEST_F(LayoutTest, AnchoredElementsFollowTheWindowAtTwoSizes) {
    load(kHud);
    struct Case {
        Vec2 window;
        // Each pair holds the top left and the bottom right corner expected in that window.
        Vec2 pause[2], bar[2], label[2], middle[2];
        float fontSize;
    };
    // Matching the height: a 2400x1080 phone scales by 1.5 and gains width.
    const Case cases[] = {
        {{1280, 720},
         {{1180, 20}, {1260, 100}},
         {{20, 650}, {1260, 710}},
         {{30, 660}, {230, 700}},
         {{440, 260}, {840, 460}},
         30.0f},
        {{2400, 1080},
         {{2250, 30}, {2370, 150}},
         {{30, 975}, {2370, 1065}},
         {{45, 990}, {345, 1050}},
         {{900, 390}, {1500, 690}},
         45.0f},
    };
    // In the second window the scale is 1080 / 720 = 1.5. Pause's right edge is then 2400 - 20 *
    // 1.5 = 2370 and its width 80 * 1.5 = 120, so its left edge is 2250. The font follows the same
    // factor, from 30 to 45.
    for (const Case& c : cases) {
        std::vector<UiDrawItem> items = draw(c.window);
        // Hud itself draws nothing, which leaves five items. The count is asserted because the
        // lines below index the list.
        ASSERT_EQ(items.size(), 5u);
        std::string at = std::to_string(int(c.window.x)) + "x" + std::to_string(int(c.window.y));
        expectRect(items[0], c.pause[0], c.pause[1], "pause " + at);
        EXPECT_EQ(items[0].shape, UiShape::Rounded);
        expectRect(items[1], c.bar[0], c.bar[1], "bar " + at);
        EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Text);
        EXPECT_EQ(items[2].text, "0 2 : 3 9");
        expectRect(items[2], c.label[0], c.label[1], "label " + at);
        EXPECT_FLOAT_EQ(items[2].fontSize, c.fontSize);
        expectRect(items[3], c.middle[0], c.middle[1], "middle " + at);
        expectRect(items[4], {0, 0}, c.window, "an element without a rect fills its parent");
        // The hex colour's last byte is its alpha: 80 is 128 of 255.
        EXPECT_FLOAT_EQ(items[4].color.a, 128.0f / 255.0f);
    }
}

// With match 0 the scale is width / 1280, with match 1 it is height / 720, and between them the
// two ratios are blended as powers. A 2560x720 window has ratios 2 and 1, so match 0.5 gives the
// square root of 2, not the average 1.5. Expanding ignores match and takes the smaller ratio:
// 1024x768 gives 0.8 and 1.067, so 0.8. A window without width falls back to 1.
TEST_F(LayoutTest, CanvasScaleBlendsWidthAndHeight) {
    struct Case {
        Vec2 window;
        float match;
        float scale;
        bool expand = false;
    };
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},
        {{1920, 1080}, 0.0f, 1.5f},
        {{1920, 1080}, 1.0f, 1.5f},
        {{2560, 720}, 0.0f, 2.0f},
        {{2560, 720}, 1.0f, 1.0f},
        {{2560, 720}, 0.5f, std::sqrt(2.0f)},
        {{640, 720}, 0.0f, 0.5f},
        {{2560, 720}, 3.0f, 1.0f}, // match is held to 0..1
        {{0, 720}, 0.5f, 1.0f},    // a minimised window
        // Expanding fits the whole reference screen, whichever side is short.
        {{2560, 720}, 0.0f, 1.0f, true},
        {{540, 720}, 1.0f, 540.0f / 1280.0f, true},
        {{1024, 768}, 0.5f, 0.8f, true},
        {{0, 720}, 0.5f, 1.0f, true},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.match = c.match;
        canvas.expand = c.expand;
        EXPECT_NEAR(canvas.scaleFor(c.window), c.scale, 1e-5f)
            << c.window.x << "x" << c.window.y << " match " << c.match << " expand " << c.expand;
    }
}

// Only objects under an enabled canvas draw. Six items remain, in this order: Panel, the text of
// Off, Health, Locked, Held, and Top from the canvas with the higher sort order. A parent comes
// before its children, and siblings keep their order in the file. The inactive object, the empty
// text, the disabled canvas and the image outside a canvas add nothing.
TEST_F(LayoutTest, DrawOrderVisibilityAndLooks) {
    load(R"([
      {"name": "Overlay", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
        {"name": "Top", "components": [{"type": "Image", "color": "#ff0000"}]}]},
      {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "Image", "color": "#0000ff"}], "children": [
          {"name": "Hidden", "active": false, "components": [{"type": "Image"}]},
          {"name": "Off", "components": [{"type": "Image", "enabled": false},
                                         {"type": "Text", "text": "still shown"}]},
          {"name": "Empty", "components": [{"type": "Text", "text": ""}]},
          {"name": "Health", "components": [{"type": "Image", "fillAmount": 1.7}]},
          {"name": "Locked", "components": [{"type": "Image", "color": "#ffffff"},
                                            {"type": "Button", "interactable": false}]},
          {"name": "Held", "components": [{"type": "Image", "color": "#ffffff"},
                                          {"type": "Button"}]}]}]},
      {"name": "Off", "components": [{"type": "Canvas", "enabled": false}], "children": [
        {"name": "Never", "components": [{"type": "Image"}]}]},
      {"name": "World", "children": [{"name": "NoCanvas", "components": [{"type": "Image"}]}]}
    ])");
    find("Screen/Panel/Held").get<Button>()->held = true;
    // The setter clamps as it stores, so -0.5 draws as 0. The direct write at the end of the test
    // bypasses the setter, which shows that drawing clamps as well.
    find("Screen/Panel/Health").get<Image>()->setFillAmount(-0.5f);
    std::vector<UiDrawItem> items = draw();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].color, Vec4(0, 0, 1, 1)) << "the lower sort order draws first";
    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text) << "drawing off hides the image only";
    EXPECT_EQ(items[1].text, "still shown");
    EXPECT_EQ(items[2].fillAmount, 0.0f);
    // Button states multiply the image's own colour. Both images are white, so the expected values
    // are the tints themselves.
    EXPECT_EQ(items[3].color, Vec4(0.78f, 0.78f, 0.78f, 0.5f)) << "untouchable buttons fade";
    EXPECT_EQ(items[4].color, Vec4(0.7f, 0.7f, 0.7f, 1.0f)) << "a held button darkens";
    EXPECT_EQ(items[5].color, Vec4(1, 0, 0, 1)) << "the overlay draws above";

    find("Screen/Panel/Health").get<Image>()->fillAmount = 1.7f;
    EXPECT_EQ(draw()[2].fillAmount, 1.0f) << "fill amounts set directly are held to 0..1";
}

// An element's scale applies to its own offset as well as its size: Pulse starts at 100 * 0.5 = 50
// and is 200 * 0.5 = 100 wide. Dot inherits the factor, so it starts at 50 + 20 * 0.5 = 60, is 20
// wide, and its font of 20 is drawn at 10.
TEST_F(LayoutTest, ScaledElementsShrinkWithTheirChildren) {
    load(R"([
      {"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pulse", "scale": 0.5,
         "components": [{"type": "Rect", "anchor": "top-left", "pivot": [0, 0],
                         "offset": [100, 100], "size": [200, 100]}, {"type": "Image"}],
         "children": [{"name": "Dot", "components": [
           {"type": "Rect", "anchor": "top-left", "pivot": [0, 0], "offset": [20, 20],
            "size": [40, 40]},
           {"type": "Text", "text": "x", "fontSize": 20}]}]}]}
    ])");
    std::vector<UiDrawItem> items = draw();
    ASSERT_EQ(items.size(), 2u);
    expectRect(items[0], {50, 50}, {150, 100}, "pulse");
    expectRect(items[1], {60, 60}, {80, 80}, "dot");
    EXPECT_FLOAT_EQ(items[1].fontSize, 10.0f);
}

TEST_F(LayoutTest, BadAnchorsAreLoadErrors) {
    // An unknown name, a point with one number, a pair whose second point is short, and a bare
    // number.
    const char* cases[] = {R"("middle")", R"([0.5])", R"([[0, 0], [1]])", R"(3)"};
    for (const char* anchor : cases) {
        std::string text =
            std::string(
                R"({"objects": [{"name": "A", "components": [{"type": "Rect", "anchor": )") +
            anchor + "}]}]}";
        EXPECT_THROW(content.loadSceneText(text, "bad.json", "Bad"), LoadError) << anchor;
    }
}

// Shapes and alignments are read once, at load: a name the game does not
// draw is the content's error, told with its place.
TEST_F(LayoutTest, ShapeAndAlignNamesAreCheckedAtLoad) {
    auto scene = content.loadSceneText(
        R"({"objects": [{"name": "A", "components": [{"type": "Image", "shape": "coin"},
                                                      {"type": "Text", "align": "right"}]}]})",
        "good.json", "Good");
    const Object& a = *scene->find("A");
    EXPECT_EQ(a.get<Image>()->shape, UiShape::Coin);
    EXPECT_EQ(a.get<Text>()->align, TextAlign::Right);
    const std::pair<const char*, const char*> bad[] = {{"Image", R"("shape": "plough")"},
                                                       {"Text", R"("align": "justify")"}};
    // The field is spliced in after the type, so the first round loads an Image with the shape
    // "plough".
    for (auto [type, field] : bad) {
        const std::string text =
            std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + type + "\", " +
            field + "}]}]}";
        try {
            content.loadSceneText(text, "bad.json", "Bad");
            // Reached only when the load did not throw. It records the failure without leaving the
            // loop, so the other field is still tried.
            ADD_FAILURE() << field << " loaded";
        } catch (const LoadError& e) {
            // The message has to name the object and then the component, as in "A: Image.", so
            // that the author of the content can find the place.
            EXPECT_NE(std::string(e.what()).find(std::string("A: ") + type + "."),
                      std::string::npos)
                << e.what();
        }
    }
}

} // namespace
