/*
 * Renders small scenes and checks single pixels, pixel counts or average differences, along with
 * the renderer's own counters. A test places its objects, calls draws with a size and settings,
 * and takes a picture; the expected pixel usually comes from projecting a world point through the
 * same camera. Scene changes made after that are picked up by later frames of the same renderer,
 * whereas changed settings need another draws call. Thresholds leave room for lighting and
 * smoothed edges, except where a flat colour must arrive exactly.
 */
#include "DrawingFixture.h"
#include "platform/render/Gl.h"
#include "platform/render/Particles.h"

#include <set>

using namespace furrow;
using namespace furrow::test;

namespace {

// Corners are in pixels from the top left of the picture, with y growing downwards, unlike a
// camera's viewport.
UiDrawItem panel(Vec2 min, Vec2 max, Vec4 color) {
    UiDrawItem i;
    i.shape = UiShape::Rounded;
    i.min = min;
    i.max = max;
    i.color = color;
    return i;
}

UiDrawItem label(std::string text, Vec2 min, Vec2 max, float size) {
    UiDrawItem i;
    i.kind = UiDrawItem::Kind::Text;
    i.text = std::move(text);
    i.min = min;
    i.max = max;
    i.fontSize = size;
    i.color = Vec4(1.0f);
    i.align = TextAlign::Left;
    return i;
}

TEST_F(DrawingTest, ShowsTheRedBoxThePanelAndTheText) {
    const Vec2 size(320, 180);
    Camera& cam = camera(Vec3(0, 1, -6), Vec3(8, 0, 0));
    ground(-1.0f, Vec4(0.45f, 0.75f, 0.3f, 1));
    box("RedBox", Vec3(0, 0, 2), Vec3(2), Vec4(0.9f, 0.1f, 0.1f, 1));
    const Vec4 blue(0.1f, 0.2f, 0.6f, 1.0f);
    // The colour is captured by reference and the renderer keeps the callback, so frames that use
    // it have to run before this test returns.
    draws(size).setUiSource([&](Engine&, Vec2) {
        return std::vector<UiDrawItem>{panel(Vec2(8, 8), Vec2(150, 60), blue),
                                       label("Furrow", Vec2(16, 12), Vec2(150, 56), 28)};
    });
    Picture p = picture(2);
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 180);

    std::set<std::uint32_t> colours;
    // Packs red, green and blue into one number per pixel and leaves out alpha, so the set counts
    // distinct visible colours.
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        colours.insert(std::uint32_t(p.rgba[i]) << 16 | std::uint32_t(p.rgba[i + 1]) << 8 |
                       p.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "a picture, not a blank";

    // The box is 2 deep and centred at z = 2, so z = 1 is the middle of the face turned to the
    // camera.
    EXPECT_TRUE(reddish(at(p, pixelOf(cam, Vec3(0, 0, 1), size))));
    // The grass itself, not the sky's ground colour behind it.
    Vec4 grass = at(p, pixelOf(cam, Vec3(3, -1, 0), size));
    // Ratios are compared because lighting changes the brightness. The ground's own green is about
    // 1.67 times its red and 2.5 times its blue, which leaves a margin above 1.4.
    EXPECT_GT(grass.g, 1.4f * grass.r);
    EXPECT_GT(grass.g, 1.4f * grass.b);
    Vec4 sky = p.at(300, 2);
    EXPECT_GT(sky.b, sky.r) << "the sky is blue";

    // The panel where no letter is; the letters in white on it.
    Vec4 inPanel = p.at(140, 52);
    EXPECT_NEAR(inPanel.r, 255 * blue.r, 3);
    EXPECT_NEAR(inPanel.g, 255 * blue.g, 3);
    EXPECT_NEAR(inPanel.b, 255 * blue.b, 3);
    // Counts near-white pixels in the label's area of 134 x 44, which is 5896 pixels. The upper
    // bound of half, 2948, would catch a filled rectangle.
    int white = 0;
    for (int y = 12; y < 56; ++y)
        for (int x = 16; x < 150; ++x)
            white += brightness(p.at(x, y)) > 230;
    EXPECT_GT(white, 150) << "the text is drawn";
    EXPECT_LT(white, 134 * 44 / 2) << "as letters, not a block";
}

TEST_F(DrawingTest, EveryWayOfSmoothingEdgesDrawsTheSamePicture) {
    const Vec2 size(160, 90);
    Camera& cam = camera(Vec3(0, 1, -6), Vec3(8, 0, 0));
    ground(-1.0f, Vec4(0.45f, 0.75f, 0.3f, 1));
    box("RedBox", Vec3(0, 0, 2), Vec3(2), Vec4(0.9f, 0.1f, 0.1f, 1));
    std::vector<Picture> pictures;
    // Low quality leaves the picture as drawn; medium smooths it after drawing.
    for (RenderSettings s : {RenderSettings{0, true, 1024, RenderQuality::Low},
                             RenderSettings{0, true, 1024, RenderQuality::Medium},
                             RenderSettings{4, false, 1024, RenderQuality::Medium}}) {
        // Replaces the renderer but not the scene, so the settings are the sole difference between
        // the pictures.
        draws(size, s);
        pictures.push_back(picture());
        EXPECT_TRUE(reddish(at(pictures.back(), pixelOf(cam, Vec3(0, 0, 1), size))));
    }
    // Only the edges differ.
    for (std::size_t k = 1; k < pictures.size(); ++k) {
        // Averages the absolute difference over every byte, measured against the first picture.
        // Changed edges are few enough to stay below 2 of 255, while a shifted or recoloured
        // picture would not be.
        double difference = 0.0;
        for (std::size_t i = 0; i < pictures[0].rgba.size(); ++i)
            difference += std::abs(int(pictures[0].rgba[i]) - int(pictures[k].rgba[i]));
        EXPECT_LT(difference / double(pictures[0].rgba.size()), 2.0) << "way " << k;
    }
}

// Low quality draws the world straight into the window; a kept picture goes
// through a framebuffer of its own. Both must show the same.
TEST_F(DrawingTest, TheWindowShowsWhatAKeptPictureShows) {
    const Vec2 size(160, 90);
    Object& sun = engine.createObject("Sun");
    sun.localRotation = eulerDegrees(Vec3(50, 35, 0));
    sun.add<Sun>();
    camera(Vec3(0, 3, -8), Vec3(15, 0, 0));
    ground(-1.0f, Vec4(0.45f, 0.75f, 0.3f, 1));
    box("RedBox", Vec3(0, 0, 2), Vec3(2), Vec4(0.9f, 0.1f, 0.1f, 1));
    box("Behind", Vec3(1, 0, 6), Vec3(3), Vec4(0.2f, 0.2f, 0.9f, 1));
    draws(size, RenderSettings{0, true, 0, RenderQuality::Low});
    const Picture kept = picture(2);
    // No capture is requested for this frame, so it takes the path into the window that is read
    // back below.
    engine.frame(1.0 / 60.0);
    std::vector<std::uint8_t> shown(kept.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows are read without padding, to match the buffer's size and the index computed below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kept.width, kept.height, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    double difference = 0.0;
    int red = 0;
    for (int y = 0; y < kept.height; ++y)
        for (int x = 0; x < kept.width; ++x) {
            // glReadPixels starts with the bottom row while a Picture starts with the top one, so
            // row 0 of the kept picture is compared with row 89 of the window.
            const std::uint8_t* s =
                shown.data() + (std::size_t(kept.height - 1 - y) * kept.width + x) * 4;
            const Vec4 k = kept.at(x, y);
            for (int c = 0; c < 3; ++c)
                difference += std::abs(float(s[c]) - k[c]);
            red += reddish(Vec4(s[0], s[1], s[2], 255));
        }
    // Two blank pictures would agree as well, so the box has to be found first.
    EXPECT_GT(red, 200) << "the box shows in the window";
    EXPECT_LT(difference / double(kept.width * kept.height * 3), 0.5);
}

TEST_F(DrawingTest, ACornerCameraDrawsIntoItsViewportOnTop) {
    const Vec2 size(320, 180);
    camera(Vec3(0, 1, -6), Vec3(0, 0, 0));
    box("Wall", Vec3(0, 0, 10), Vec3(100, 100, 1), Vec4(0.9f, 0.1f, 0.1f, 1));
    Camera& map = camera(Vec3(0, 50, 0), Vec3(-90, 0, 0)); // looking up at nothing
    map.depth = 1;
    // Measured from the bottom left, this covers x from 240 to 320 and the upper half, rows 0 to
    // 90. Of the sampled pixels, (300, 20) lies inside, (200, 20) to the left and (300, 150)
    // below.
    map.viewport = ViewRect{Vec2(0.75f, 0.5f), Vec2(0.25f, 0.5f)};
    map.clearFlags = "color";
    map.background.rgba = Vec4(1, 0, 1, 1);
    draws(size);
    Picture p = picture();
    Vec4 inside = p.at(300, 20), outside = p.at(200, 20), below = p.at(300, 150);
    // The map camera sees no object, so its clear colour must arrive unchanged, without the wall
    // showing through.
    EXPECT_EQ(inside, Vec4(255, 0, 255, 255));
    EXPECT_TRUE(reddish(outside));
    EXPECT_TRUE(reddish(below));
    EXPECT_EQ(renderer->stats().cameras, 2);
}

TEST_F(DrawingTest, NothingBeyondTheFarClipIsDrawn) {
    const Vec2 size(160, 90);
    Camera& cam = camera(Vec3(0, 0, 0), Vec3(0, 0, 0));
    box("Far", Vec3(0, 0, 30), Vec3(4), Vec4(0.9f, 0.1f, 0.1f, 1));
    draws(size);
    // The box's near face is at z = 28: within a far plane of 50, beyond one of 20. The clip plane
    // is changed between frames of one renderer, so it must be read anew.
    cam.farClipPlane = 50.0f;
    EXPECT_TRUE(reddish(picture().at(80, 45)));
    cam.farClipPlane = 20.0f;
    EXPECT_FALSE(reddish(picture().at(80, 45)));
}

TEST_F(DrawingTest, TheSunCastsShadowsAtEveryQuality) {
    const Vec2 size(320, 180);
    Object& sun = engine.createObject("Sun");
    sun.localRotation = eulerDegrees(Vec3(60, 0, 0)); // down and towards +z
    Sun& light = sun.add<Sun>();
    light.shadowStrength = 1.0f;
    Camera& cam = camera(Vec3(0, 20, 0), Vec3(90, 0, 0)); // looking straight down
    ground(0.0f, Vec4(0.8f, 0.8f, 0.8f, 1));
    box("Blocker", Vec3(0, 3, 0), Vec3(1.5f), Vec4(0.2f, 0.2f, 0.9f, 1));
    // Light going down at 60 degrees lands 3 / tan(60) past the box.
    const Vec3 shadowed(0, 0, 3.0f / std::tan(glm::radians(60.0f)));
    const Vec3 lit(0, 0, -4);
    // The light's flag is set again at the start of each round, because the round before left it
    // off.
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium}) {
        light.shadows = true;
        draws(size, RenderSettings{0, true, 0, q});
        Picture p = picture(2);
        const float dark = brightness(at(p, pixelOf(cam, shadowed, size)));
        const float bright = brightness(at(p, pixelOf(cam, lit, size)));
        EXPECT_LT(dark, 0.8f * bright) << int(q);

        light.shadows = false;
        p = picture(2);
        // Without shadows both spots must match to within 3 %, which shows that the darkness above
        // came from the shadow and not from uneven shading.
        EXPECT_NEAR(brightness(at(p, pixelOf(cam, shadowed, size))),
                    brightness(at(p, pixelOf(cam, lit, size))), 0.03f * bright)
            << int(q);
    }
}

// The map is drawn again only when it must; a moving caster's shadow still
// follows it every frame.
TEST_F(DrawingTest, TheShadowMapIsKeptUntilACasterMovesOrTheViewLeavesIt) {
    const Vec2 size(320, 180);
    Object& sun = engine.createObject("Sun");
    sun.localRotation = eulerDegrees(Vec3(60, 0, 0));
    sun.add<Sun>().shadowStrength = 1.0f;
    Camera& cam = camera(Vec3(0, 20, 0), Vec3(90, 0, 0));
    ground(0.0f, Vec4(0.8f, 0.8f, 0.8f, 1));
    box("Tree", Vec3(-6, 3, 0), Vec3(1.5f), Vec4(0.2f, 0.6f, 0.2f, 1));
    Model& cart = box("Cart", Vec3(3, 3, 0), Vec3(1.5f), Vec4(0.2f, 0.2f, 0.9f, 1));
    draws(size);
    const float behind = 3.0f / std::tan(glm::radians(60.0f));
    // Compares the ground where a box at this x would cast its shadow with open ground at the same
    // x, so no fixed brightness is needed.
    auto shadowAt = [&](const Picture& p, float x) {
        const Vec3 shade(x, 0, behind), open(x, 0, -4);
        return brightness(at(p, pixelOf(cam, shade, size))) <
               0.8f * brightness(at(p, pixelOf(cam, open, size)));
    };
    // Runs the frames itself and adds up each frame's counter, so calling it also moves the scene
    // on in time.
    auto redraws = [&](int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            engine.frame(1.0 / 60.0);
            n += renderer->stats().shadowRedraws;
        }
        return n;
    };
    EXPECT_EQ(redraws(1), 1) << "the first frame draws it";
    EXPECT_EQ(redraws(10), 0) << "a still scene keeps it";

    // The cart drives off: its old place leaves the kept map once.
    Object& o = cart.object();
    int whileMoving = 0;
    // Twenty steps of 0.2 take the cart from x = 3 to x = 7, the two places checked for a shadow
    // afterwards.
    for (int i = 0; i < 20; ++i) {
        o.localPosition.x += 0.2f;
        whileMoving += redraws(1);
        EXPECT_EQ(renderer->stats().shadowMovers, 1);
    }
    // The single redraw takes the cart out of the kept map. From then on it is drawn as a mover,
    // without touching the map again.
    EXPECT_EQ(whileMoving, 1);
    Picture p = picture();
    EXPECT_TRUE(shadowAt(p, 7.0f)) << "the shadow came along";
    EXPECT_FALSE(shadowAt(p, 3.0f));
    EXPECT_TRUE(shadowAt(p, -6.0f)) << "the tree's stays";
    // Once the cart has stood still long enough, one more redraw puts it back into the kept map,
    // and the count of movers returns to 0.
    EXPECT_EQ(redraws(120), 1) << "settled, the cart joins the still casters";
    EXPECT_EQ(renderer->stats().shadowMovers, 0);

    cam.object().localPosition.x += 200.0f;
    EXPECT_EQ(redraws(1), 1) << "a view away from the map draws it afresh";

    // With the player's shadows off the map is never drawn and nothing is shaded.
    cam.object().localPosition.x -= 200.0f;
    RenderSettings off;
    off.shadows = false;
    // A new renderer has no kept map yet, so a count of 0 shows that not even the first frame
    // draws one.
    draws(size, off);
    EXPECT_EQ(redraws(2), 0);
    EXPECT_FALSE(shadowAt(picture(), -6.0f));
}

TEST_F(DrawingTest, SeeThroughPartsAndParticlesBlendOverTheWorld) {
    const Vec2 size(160, 90);
    Camera& cam = camera(Vec3(0, 0, 0), Vec3(0, 0, 0));
    cam.clearFlags = "color";
    cam.background.rgba = Vec4(0, 0, 0, 1);
    // Seen from the origin, (-4, 20) and (-2, 10) have the same ratio of x to z, so both boxes
    // fall on the same pixel.
    box("Back", Vec3(-4, 0, 20), Vec3(3, 3, 1),
        Vec4(0.9f, 0.1f, 0.1f, 1)); // in line behind the glass
    box("Glass", Vec3(-2, 0, 10), Vec3(2, 2, 0.2f), Vec4(0.1f, 0.2f, 1.0f, 0.5f));
    Object& effect = engine.createObject("Sparkle");
    effect.localPosition = Vec3(2, 0, 8);
    // Kept inactive while its fields are filled in, so that the burst starts with the final values
    // once it is activated.
    effect.setActive(false);
    ParticleEmitter& e = effect.add<ParticleEmitter>();
    // No steady stream, just one burst of 40 without speed and with a long life, so the particles
    // stay piled up at the point that is sampled.
    e.rate = 0.0f;
    e.burst = 40;
    e.speed = 0.0f;
    e.startSize = e.endSize = 1.5f;
    e.lifetime = 100.0f;
    e.startColor.rgba = e.endColor.rgba = Vec4(1, 1, 0.6f, 1);
    e.blend = "add";
    effect.setActive(true);
    draws(size);
    Picture p = picture();
    // Red can come from the box behind and blue mainly from the glass, so finding both at one
    // pixel proves blending. A glass drawn opaque, or not at all, would fail one of the two
    // checks.
    Vec4 mixed = at(p, pixelOf(cam, Vec3(-2, 0, 10), size));
    EXPECT_GT(mixed.r, 40) << "the red box shows through";
    EXPECT_GT(mixed.b, 60) << "tinted by the glass";
    EXPECT_GT(brightness(at(p, pixelOf(cam, Vec3(2, 0, 8), size))), 200) << "the sparkle glows";
    EXPECT_GT(renderer->stats().particles, 0);
}

TEST_F(DrawingTest, ThePictureFollowsTheTargetSize) {
    camera(Vec3(0), Vec3(0));
    draws(Vec2(320, 180));
    EXPECT_EQ(picture().width, 320);
    renderer->setTargetSize(Vec2(200, 300));
    Picture p = picture();
    EXPECT_EQ(p.width, 200);
    EXPECT_EQ(p.height, 300);
    // The helper has already taken the capture, and no further one was requested.
    EXPECT_FALSE(renderer->takeCapture().has_value()) << "one capture per request";
}

TEST_F(DrawingTest, WithoutACameraOnlyTheUserInterfaceShows) {
    draws(Vec2(160, 90)).setUiSource([](Engine&, Vec2) {
        UiDrawItem full;
        full.min = Vec2(0);
        full.max = Vec2(80, 90);
        full.color = Vec4(0, 1, 0, 1);
        return std::vector<UiDrawItem>{full};
    });
    Picture p = picture();
    // The green item ends at x = 80, so x = 40 lies on it and x = 120 beyond it. The interface
    // must be drawn although the count of cameras is 0.
    EXPECT_EQ(p.at(40, 45), Vec4(0, 255, 0, 255));
    EXPECT_NE(p.at(120, 45), Vec4(0, 255, 0, 255));
    EXPECT_EQ(renderer->stats().cameras, 0);
}

} // namespace
