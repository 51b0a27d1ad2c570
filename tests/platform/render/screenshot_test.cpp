/*
 * Checks screenshots from the PNG writer up to the whole windowed game. The lower tests write a
 * small picture and read it back with stb_image, and check how files and folders are chosen. One
 * drawing test renders the game's test scene and samples pixels. The last group runs the complete
 * game with command-line options or a script and then inspects the exit code, picture, log and
 * settings file. Exit code 2 can mean that no window could be opened, and those tests then skip.
 */
#include "DrawingFixture.h"
#include "app/Game.h"
#include "platform/Content.h"
#include "platform/Settings.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/UiDraw.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <unistd.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// A file name of this test process's own under the temporary folder.
std::filesystem::path scratchFile(const std::string& name) {
    // The process id keeps test processes running side by side from overwriting each other's
    // files.
    return std::filesystem::temp_directory_path() /
           ("furrow-" + std::to_string(::getpid()) + "-" + name);
}

struct Loaded {
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> rgb;
};

// Asks stb_image for three channels per pixel, while the channels field still reports what the
// file itself holds. If the file cannot be read, the pixel list stays empty.
Loaded loadPng(const std::filesystem::path& file) {
    Loaded l;
    unsigned char* data = stbi_load(file.string().c_str(), &l.width, &l.height, &l.channels, 3);
    if (data) {
        l.rgb.assign(data, data + std::size_t(l.width) * std::size_t(l.height) * 3);
        stbi_image_free(data);
    }
    return l;
}

TEST(ScreenshotTest, WritesThePictureAsAPng) {
    Picture p;
    p.width = 3;
    // Six pixels of four bytes. Some have an alpha of 0 or 128, yet their colours are expected
    // back unchanged: alpha is dropped, not multiplied in.
    p.height = 2;
    p.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
              10,  20, 30, 0,   40, 50,  60, 128, 70, 80, 90,  255};
    const auto file = scratchFile("tiny.png");
    std::string error;
    ASSERT_TRUE(writePng(file, p, error)) << error;
    Loaded l = loadPng(file);
    std::filesystem::remove(file);
    ASSERT_EQ(l.width, 3);
    ASSERT_EQ(l.height, 2);
    EXPECT_EQ(l.channels, 3) << "written without the alpha channel";
    EXPECT_EQ(l.rgb, (std::vector<std::uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50,
                                                60, 70, 80, 90}));

    // The writer does not create the parent folder, so this fails with a message. A picture
    // without pixels is refused as well.
    EXPECT_FALSE(writePng(scratchFile("missing-folder") / "x.png", p, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    EXPECT_FALSE(writePng(file, Picture{}, error));
}

TEST(ScreenshotTest, FilesAreNamedByTheirTime) {
    const std::string name = screenshotFileName(std::time_t(1700000000));
    // The day depends on the local time zone, so two days are accepted and the clock part may be
    // any six digits.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(furrow-2023111[45]-\d{6}\.png)"))) << name;
}

TEST(ScreenshotTest, PicturesGoToTheUsersPicturesFolderElseTheDataFolder) {
    test::TempFolder config;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the folder lookup reads it.
    std::ofstream(config.path() / "user-dirs.dirs")
        << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    test::TempFolder emptyConfig;
    struct Case {
        const char* picturesEnv;
        std::filesystem::path configHome;
        std::filesystem::path expected;
    };
    // In order of preference: an absolute path in the environment, then the desktop's user-dirs
    // file with $HOME filled in, then the data folder. A relative path in the environment counts
    // as absent, so the third case gives the same result as the second.
    const Case cases[] = {
        {"/media/pics", emptyConfig.path(), "/media/pics/Furrow"},
        {nullptr, config.path(), "/home/ann/Bilder/Furrow"},
        {"relative", config.path(), "/home/ann/Bilder/Furrow"},
        {nullptr, emptyConfig.path(), "/home/ann/.local/share/furrow/screenshots"},
    };
    // A fixed home makes the expected paths independent of who runs the tests.
    test::ScopedEnv home("HOME", "/home/ann");
    test::ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        test::ScopedEnv pictures("XDG_PICTURES_DIR", c.picturesEnv);
        test::ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome.c_str());
        EXPECT_EQ(screenshotDir(), c.expected);
    }
}

// The game's own test scene, with the user interface laid out from its
// scene file, at the reference window size.
TEST_F(DrawingTest, TheTestSceneShowsItsBoxPanelAndTitle) {
    Content content(FURROW_SOURCE_CONTENT);
    engine.loadSceneNow(content.loadScene("RenderTest"));
    const Vec2 size(1280, 720);
    // The interface source has to be set before the picture is drawn, or the panel and title would
    // be missing from it.
    draws(size).setUiSource(collectUiDrawList);
    Picture p = picture(3);
    Object* redBox = engine.scene().find("RedBox");
    ASSERT_NE(redBox, nullptr);
    Camera* main = mainCamera(engine);
    ASSERT_NE(main, nullptr);
    // Projects a point one unit towards -z from the box's centre through the main camera, so the
    // sampled pixel follows the scene file's layout.
    EXPECT_TRUE(reddish(at(p, pixelOf(*main, redBox->position() - Vec3(0, 0, 1), size))));

    // The panel is 380 by 150 reference pixels at the top-left, 24 in; its
    // title is white and bold on the left of its top line.
    Vec4 panel = p.at(390, 160);
    // The panel spans x 24 to 404 and y 24 to 174, so the sampled pixel is 14 in from its right
    // and bottom edges, clear of the title.
    EXPECT_LT(brightness(panel), 100.0f);
    EXPECT_GT(panel.g, panel.r);
    int white = 0;
    for (int y = 36; y < 90; ++y)
        for (int x = 40; x < 380; ++x)
            white += brightness(p.at(x, y)) > 230;
    // Counts near-white pixels among the 340 * 54 = 18360 around the title. A minimum, not an
    // exact count, leaves room for differences in how glyph edges are drawn.
    EXPECT_GT(white, 800);
    EXPECT_EQ(renderer->stats().cameras, 2) << "the world and the map";
}

// The whole windowed game: the command line's screenshot of a frame, then exit.
TEST(WindowedGameTest, TakesAScreenshotOfTheFrameAskedFor) {
    Options options;
    options.scene = "RenderTest";
    options.storePath = ":memory:";
    options.contentDir = FURROW_SOURCE_CONTENT;
    options.screenshotPath = scratchFile("game.png").string();
    options.frames = 3;
    options.width = 640;
    options.height = 360;
    const int code = runGame(options);
    // Code 2 without a file is taken as having no window. If a picture was written all the same,
    // the test goes on and fails on the code.
    if (code == 2 && !std::filesystem::exists(*options.screenshotPath))
        GTEST_SKIP() << "no window can be opened here";
    EXPECT_EQ(code, 0);
    Loaded l = loadPng(*options.screenshotPath);
    std::filesystem::remove(*options.screenshotPath);
    EXPECT_EQ(l.width, 640);
    EXPECT_EQ(l.height, 360);

    // The same options without a window must be refused, again with code 2.
    options.headless = true;
    EXPECT_EQ(runGame(options), 2) << "a screenshot needs a window";
}

TEST(WindowedGameTest, PlaysAScriptInTheWindow) {
    const auto script = scratchFile("windowed.script");
    {
        std::ofstream out(script);
        out << "expect scene RenderTest\nframes 3\nexpect active RedBox\nexpect scene Menu\n";
    }
    Options options;
    options.scene = "RenderTest";
    options.storePath = ":memory:";
    options.contentDir = FURROW_SOURCE_CONTENT;
    options.scriptPath = script.string();
    const int code = runGame(options);
    std::filesystem::remove(script);
    if (code == 2) GTEST_SKIP() << "no window can be opened here";
    EXPECT_EQ(code, 1) << "the script ran in the window up to its failing last line";
    EXPECT_NE(std::find(test::logged().begin(), test::logged().end(),
                        "line 4: expected Menu, got RenderTest"),
              test::logged().end());
}

// The settings screen in the window: a smaller window and other drawing
// settings take hold in the frames after the press, and the file keeps them.
TEST(WindowedGameTest, TheWindowFollowsTheSettingsScreen) {
    test::TempFolder folder;
    SettingsFile settings(folder.path() / "settings.json");
    const auto script = folder.path() / "settings.script";
    // Waits for the menu, then opens the settings and changes three of them. The closing three
    // frames give the new values time to take hold before the picture is taken.
    std::ofstream(script) << "until scene Menu 2\n"
                             "press Canvas/MainMenu/Settings\n"
                             "press Canvas/Setting/Card/Rows/WindowSize/Less\n"
                             "press Canvas/Setting/Card/Rows/Quality/More\n"
                             "press Canvas/Setting/Card/Rows/Shadows/More\n"
                             "frames 3\n";
    Options options;
    options.storePath = ":memory:";
    options.contentDir = FURROW_SOURCE_CONTENT;
    options.scriptPath = script.string();
    options.screenshotPath = (folder.path() / "after.png").string();
    const int code = runGame(options, settings);
    if (code == 2 && !std::filesystem::exists(*options.screenshotPath))
        GTEST_SKIP() << "no window can be opened here";
    EXPECT_EQ(code, 0);
    Loaded l = loadPng(*options.screenshotPath);
    // The picture's size shows that the window itself changed, not just the stored setting.
    EXPECT_EQ(l.width, 1024);
    EXPECT_EQ(l.height, 576);
    // Read again from disk through a second object, so these values come from the file and not
    // from memory. The 1024 for the width and the 1024 for the shadow map are separate settings.
    const Settings kept = SettingsFile(settings.path()).values;
    EXPECT_EQ(kept.width, 1024);
    EXPECT_EQ(kept.quality, RenderQuality::Low);
    EXPECT_EQ(kept.shadowMapSize, 1024);
}

} // namespace
