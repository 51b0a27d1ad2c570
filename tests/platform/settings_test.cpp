#include "platform/Settings.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace furrow {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SettingsTest : public testing::Test {
  protected:
    SettingsFile write(const std::string& text) {
        std::ofstream(file) << text;
        return SettingsFile(file);
    }
    test::TempFolder folder;
    fs::path file = folder.path() / "furrow" / "settings.json";
};

TEST_F(SettingsTest, NoFileGivesTheDefaultsAndASaveWritesThemBackReadably) {
    SettingsFile settings(file);
    EXPECT_TRUE(settings.problems().empty());
    EXPECT_FALSE(settings.hasVolume());
    EXPECT_EQ(settings.values.width, 1280);
    settings.values.masterVolume = 35;
    settings.values.effectsVolume = 60;
    settings.values.uiScale = 80;
    settings.values.fullscreen = true;
    settings.values.quality = RenderQuality::High;
    settings.values.bindings["throttle"] = {"k", "pad_a"};
    std::string error;
    ASSERT_TRUE(settings.save(error)) << error;
    EXPECT_FALSE(fs::exists(fs::path(file).concat(".new")));

    SettingsFile again(file);
    EXPECT_TRUE(again.problems().empty());
    EXPECT_TRUE(again.hasVolume());
    EXPECT_EQ(again.values.masterVolume, 35);
    EXPECT_EQ(again.values.effectsVolume, 60);
    EXPECT_EQ(again.values.uiScale, 80);
    EXPECT_TRUE(again.values.fullscreen);
    EXPECT_EQ(again.values.quality, RenderQuality::High);
    EXPECT_EQ(again.values.bindings.at("throttle"), (std::vector<std::string>{"k", "pad_a"}));
    EXPECT_NE(read(file).find("\n  \"window\": {"), std::string::npos) << "indented for people";
}

TEST_F(SettingsTest, KeysTheGameDoesNotKnowSurviveASave) {
    fs::create_directories(file.parent_path());
    SettingsFile settings = write(R"({"mods": {"hat": "red"}, "window": {"width": 1600, "dpi": 2},
                                      "bindings": {"honk": ["h"]}})");
    EXPECT_TRUE(settings.problems().empty());
    EXPECT_EQ(settings.values.width, 1600);
    settings.values.maxFps = 30;
    std::string error;
    ASSERT_TRUE(settings.save(error)) << error;
    const nlohmann::json saved = nlohmann::json::parse(read(file));
    EXPECT_EQ(saved["mods"]["hat"], "red");
    EXPECT_EQ(saved["window"]["dpi"], 2);
    EXPECT_EQ(saved["window"]["maxFps"], 30);
    EXPECT_EQ(saved["bindings"]["honk"], nlohmann::json::array({"h"}));
}

TEST_F(SettingsTest, AWrongValueIsReportedAndItsDefaultUsed) {
    fs::create_directories(file.parent_path());
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"window": {"width": "wide"}})", "window.width should be a whole number"},
        {R"({"window": {"width": 99999999}})", "window.width should be a whole number"},
        {R"({"window": {"vsync": 1}})", "window.vsync should be true or false"},
        {R"({"sound": {"master": 101}})", "sound.master should be a whole number from 0 to 100"},
        {R"({"sound": 7})", "sound is not a group of settings"},
        {R"({"general": {"uiScale": 30}})",
         "general.uiScale should be a whole number from 50 to 100"},
        {R"({"graphics": {"quality": "ultra"}})", "graphics.quality should be low, medium"},
        {R"({"bindings": {"throttle": "w"}})", "bindings.throttle is not a list of key names"},
        {R"({"bindings": {"throttle": ["w", 3]}})", "bindings.throttle is not a list of key names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsFile settings = write(c.text);
        ASSERT_EQ(settings.problems().size(), 1u);
        EXPECT_NE(settings.problems()[0].find(c.problem), std::string::npos)
            << settings.problems()[0];
        EXPECT_EQ(settings.values.width, 1280);
        EXPECT_TRUE(settings.values.vsync);
        EXPECT_EQ(settings.values.masterVolume, 100);
        EXPECT_TRUE(settings.values.bindings.empty());
        EXPECT_EQ(settings.values.quality, RenderQuality::Automatic);
    }
}

TEST_F(SettingsTest, AFileThatIsNotSettingsIsKeptAsideAndTheDefaultsUsed) {
    fs::create_directories(file.parent_path());
    for (const char* text : {"{\"window\": {", "[1, 2]", "\x01\x02"}) {
        SCOPED_TRACE(text);
        SettingsFile settings = write(text);
        ASSERT_EQ(settings.problems().size(), 1u);
        EXPECT_NE(settings.problems()[0].find("is not a settings file"), std::string::npos);
        EXPECT_EQ(read(fs::path(file).concat(".bad")), text) << "the player's edit is not lost";
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(settings.values.width, 1280);
    }
}

TEST_F(SettingsTest, ASaveThatCannotBeWrittenSaysWhy) {
    SettingsFile settings(folder.path() / "file-not-folder" / "settings.json");
    std::ofstream(folder.path() / "file-not-folder") << "in the way";
    std::string error;
    EXPECT_FALSE(settings.save(error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(DefaultSettingsPath, IsInTheConfigFolder) {
    test::ScopedEnv home("HOME", "/home/ann");
    {
        test::ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(defaultSettingsPath(), fs::path("/cfg/furrow/settings.json"));
    }
    test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(defaultSettingsPath(), fs::path("/home/ann/.config/furrow/settings.json"));
}

} // namespace
} // namespace furrow
