#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace furrow;

namespace {

std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
    return parseCommandLine(args, error);
}

TEST(WindowOptionsTest, ReadTheWindowAndScreenshotOptions) {
    std::string error;
    std::optional<Options> o =
        parse({"--size", "1920x1080", "--fullscreen", "--no-vsync", "--max-fps", "0",
               "--screenshot", "shot.png", "--frames", "5", "--quality", "high"},
              error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->width, 1920);
    EXPECT_EQ(o->height, 1080);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_FALSE(o->vsync);
    EXPECT_EQ(o->maxFps, 0);
    EXPECT_EQ(o->screenshotPath, "shot.png");
    EXPECT_EQ(o->frames, 5);
    EXPECT_EQ(o->quality, RenderQuality::High);

    std::optional<Options> plain = parse({}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width, 1280);
    EXPECT_EQ(plain->height, 720);
    EXPECT_TRUE(plain->vsync);
    EXPECT_EQ(plain->maxFps, 60);
    EXPECT_FALSE(plain->screenshotPath);
    EXPECT_FALSE(plain->quality) << "the settings file's quality stands";
}

TEST(WindowOptionsTest, RefuseBadValues) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--size", "1280"}, "--size needs a window size such as 1280x720, not 1280"},
        {{"--size", "0x720"}, "not 0x720"},
        {{"--size", "1280x-5"}, "not 1280x-5"},
        {{"--size", "99999x720"}, "not 99999x720"},
        {{"--size"}, "--size needs a size WxH"},
        {{"--max-fps", "fast"}, "--max-fps needs a whole number from 0 to 1000, not fast"},
        {{"--screenshot"}, "--screenshot needs a PNG file"},
        {{"--quality", "ultra"}, "--quality needs low, medium, high or auto, not ultra"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
