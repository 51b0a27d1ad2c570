// The settings and controls screens as the menu shows them: each change is
// live and kept in the settings file, odd values from the file still step,
// and the arrow keys (a gamepad's d-pad arrives as the same keys) reach
// every control.

#include "menu/ControlsScreen.h"
#include "platform/Language.h"
#include "platform/Settings.h"
#include "platform/audio/AudioControl.h"
#include "platform/host/Host.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "play/PlayFixture.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace furrow;
using namespace furrow::test;

namespace {

// Opens the menu's settings screen on a settings file in a temporary folder. It is built inside
// each test and not used as a fixture class, so that a test can pass the file's starting text. The
// member order matters: the file's path comes from the folder, which must exist first and go last.
struct SettingsMenu : Play {
    TempFolder folder;
    std::filesystem::path file = folder.path() / "settings.json";
    std::unique_ptr<SettingsFile> settings;

    explicit SettingsMenu(const std::string& text = "") {
        // Without text no file is written and the settings begin from their defaults. The unnamed
        // stream is closed at the end of this statement, so the text is on disk before
        // SettingsFile reads it.
        if (!text.empty()) std::ofstream(file) << text;
        settings = std::make_unique<SettingsFile>(file);
        // Handed over before the menu loads, so that its screens find these settings when they
        // start.
        engine.setSettings(*settings);
        engine.loadSceneNow("Menu");
        run(0.1);
        click("Canvas/MainMenu/Settings");
    }
    ~SettingsMenu() {
        // The volumes are global and would otherwise stay lowered for whichever test runs next.
        setMasterVolume(1.0f);
        setEffectsVolume(1.0f);
    }
    void click(const std::string& path) {
        // A failed ASSERT leaves only click(), not the test that called it, so later checks may
        // fail as a consequence.
        ASSERT_TRUE(at(path).get<Button>()->press()) << path;
        engine.frame(1.0 / 60.0);
    }
    void step(const std::string& row, const char* way, int times = 1) {
        for (int i = 0; i < times; ++i)
            click("Canvas/Setting/Card/Rows/" + row + "/" + way);
    }
    std::string shown(const std::string& row) {
        // This is the text as the screen wrote it. Text::shown() gives the translated form, which
        // the language test compares separately.
        return at("Canvas/Setting/Card/Rows/" + row + "/Value").get<Text>()->text;
    }
};

TEST(SettingsScreen, AChangeIsLiveAndInTheFileAfterARestart) {
    SettingsMenu m;
    EXPECT_FALSE(m.at("Canvas/MainMenu").activeInHierarchy());
    const Canvas& canvas = *m.at("Canvas").get<Canvas>();
    // Taken before any change, as the base that the smaller scale is measured against.
    const float fullScale = canvas.scaleFor({1280, 720});

    // One press moves a volume or the UI scale by 10: three take the master from 100 to 70, and
    // two take the scale to 80. Ten would bring the effects to 0, so the last two of the twelve
    // have to be held there.
    m.step("Master", "Less", 3);
    m.step("Effects", "Less", 12); // held at the bottom
    m.step("UiScale", "Less", 2);
    m.step("Quality", "More");
    EXPECT_EQ(m.shown("Master"), "70 %");
    EXPECT_EQ(m.shown("Effects"), "0 %");
    EXPECT_FLOAT_EQ(masterVolume(), 0.7f);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.0f);
    EXPECT_NEAR(canvas.scaleFor({1280, 720}), 0.8f * fullScale, 1e-5f) << "the UI shrinks at once";

    // A second SettingsFile reads the path afresh, as a restart would. Nothing here asks for a
    // save, so each press must have written the file itself.
    const Settings again = SettingsFile(m.file).values;
    EXPECT_EQ(again.masterVolume, 70);
    EXPECT_EQ(again.effectsVolume, 0);
    EXPECT_EQ(again.uiScale, 80);
    EXPECT_EQ(again.quality, RenderQuality::Low);

    m.click("Canvas/Setting/Card/SettingOff");
    EXPECT_TRUE(m.at("Canvas/MainMenu").activeInHierarchy());
}

TEST(SettingsScreen, TheWindowRowsAreThereWhereThePlayerSetsTheWindowUp) {
    SettingsMenu m;
    for (const char* row : {"WindowSize", "Fullscreen", "Vsync", "FrameCap"})
        EXPECT_EQ(m.at(std::string("Canvas/Setting/Card/Rows/") + row).activeInHierarchy(),
                  host::choosesWindow())
            << row;
    // Elsewhere these rows are hidden, and checking that is all this test can do.
    if (!host::choosesWindow()) return;
    m.step("FrameCap", "More", 5); // past the end: no cap
    m.step("Fullscreen", "More");
    m.step("WindowSize", "More");
    EXPECT_EQ(m.shown("FrameCap"), "None");
    EXPECT_EQ(m.shown("Fullscreen"), "On");
    EXPECT_EQ(m.shown("WindowSize"), "1600 x 900");
    const Settings again = SettingsFile(m.file).values;
    // "None" is kept in the file as 0.
    EXPECT_EQ(again.maxFps, 0);
    EXPECT_TRUE(again.fullscreen);
    EXPECT_EQ(again.width, 1600);
    EXPECT_EQ(again.height, 900);
}

TEST(SettingsScreen, OddValuesFromTheFileShowAndStepOntoTheList) {
    // Only the UI scale is rejected and falls back to 100 %. The other values are allowed although
    // no press would produce them, so they are shown as they stand.
    SettingsMenu m(R"({"window": {"width": 1000, "height": 1000, "maxFps": 45},
                       "sound": {"master": 37}, "general": {"uiScale": 12},
                       "graphics": {"shadowMapSize": 3000}})");
    EXPECT_EQ(m.settings->problems().size(), 1u) << "the UI scale is out of range";
    EXPECT_EQ(m.shown("WindowSize"), "1000 x 1000");
    EXPECT_EQ(m.shown("Master"), "37 %");
    EXPECT_EQ(m.shown("UiScale"), "100 %");
    EXPECT_EQ(m.shown("FrameCap"), "45");
    EXPECT_EQ(m.shown("Shadows"), "3000");
    // A step from an odd value goes to the next multiple of ten in its direction, so 37 falls to
    // 30 and not to 27.
    m.step("Master", "Less");
    EXPECT_EQ(m.shown("Master"), "30 %");
    m.step("Master", "More");
    EXPECT_EQ(m.shown("Master"), "40 %");
    if (host::choosesWindow()) {
        m.step("WindowSize", "Less");
        // Smaller goes by the number of pixels: 1280 x 720 is wider than 1000 x 1000 but has
        // 921600 pixels against 1000000.
        EXPECT_EQ(m.shown("WindowSize"), "1280 x 720") << "the nearest smaller size";
        m.step("FrameCap", "More");
        // "More" from 45 lands on 30, so a cap that is not on the list does not simply move to the
        // next larger one.
        EXPECT_EQ(m.shown("FrameCap"), "30");
    }
    m.step("Shadows", "Less");
    EXPECT_EQ(m.shown("Shadows"), "Off") << "onto the list's first entry";
    m.step("Shadows", "More");
    EXPECT_EQ(m.shown("Shadows"), "Auto");
    EXPECT_TRUE(SettingsFile(m.file).values.shadows);
}

// The language row goes from the system's to each language the game speaks,
// switching every text at once and keeping the choice in the file.
TEST(SettingsScreen, TheLanguageRowSwitchesTheTextsAtOnce) {
    SettingsMenu m;
    m.engine.setContentDir(FURROW_SOURCE_CONTENT); // where the catalogues are
    // The language is global. The destructor puts English back however the test ends, even if a
    // failed check leaves early.
    struct EnglishAfterwards {
        ~EnglishAfterwards() { setLanguage("en", {}); }
    } reset;
    // The same Text object is kept through all the switches, so its text must change in place
    // without the screen being opened again.
    const Text& title = *m.at("Canvas/Setting/Card/Title").get<Text>();
    EXPECT_EQ(m.shown("Language"), "System");
    m.step("Language", "More");
    EXPECT_EQ(m.shown("Language"), "English");
    EXPECT_EQ(title.shown(), "Settings");
    m.step("Language", "More");
    EXPECT_EQ(m.shown("Language"), "Deutsch");
    EXPECT_EQ(currentLanguage(), "de");
    EXPECT_EQ(title.shown(), "Einstellungen");
    const Text& smoothing = *m.at("Canvas/Setting/Card/Rows/Smoothing/Value").get<Text>();
    EXPECT_EQ(smoothing.shown(), "An") << "the values the screen writes are translated too";
    EXPECT_EQ(SettingsFile(m.file).values.language, "de");
    m.step("Language", "More");
    EXPECT_EQ(m.shown("Language"), "Deutsch") << "held at the last one";
    // The row's order is System, English, Deutsch, so two steps back from the end pass English and
    // reach System.
    m.step("Language", "Less", 2);
    EXPECT_EQ(m.shown("Language"), "System");
    EXPECT_EQ(SettingsFile(m.file).values.language, "");
}

TEST(SettingsScreen, TheArrowKeysReachEveryControlOfBothScreens) {
    SettingsMenu m;
    struct Screen {
        std::string root;
        std::vector<std::string> open; // buttons pressed to show it again
        std::string close;
    };
    for (const Screen& s : {Screen{"Canvas/Setting/Card", {}, "Canvas/Setting/Card/SettingOff"},
                            Screen{"Canvas/Setting/Controls",
                                   {"Canvas/Setting/Card/Controls"},
                                   "Canvas/Setting/Card/SettingOff"}}) {
        SCOPED_TRACE(s.root);
        // Puts the focus back where the screen opens, by going out to the main menu and in again.
        // The controls screen has to be left first, since the button that closes the settings is
        // on the card behind it. When the controls are not showing yet, that step is skipped.
        auto reopen = [&] {
            if (m.at(s.root).activeInHierarchy() && s.root.ends_with("Controls"))
                m.click("Canvas/Setting/Controls/Card/Back");
            m.click(s.close);
            m.click("Canvas/MainMenu/Settings");
            for (const std::string& b : s.open)
                m.click(b);
        };
        reopen();
        // The buttons are compared by address after many reopenings, which works because the
        // screens are hidden and shown, not rebuilt.
        std::vector<Button*> all;
        m.at(s.root).getAllInChildren(all);
        // Breadth first over the focus: every button is some walk of arrow
        // presses away from the one the screen opens on.
        std::map<const Button*, std::vector<const char*>> walks;
        std::vector<const Button*> queue;
        ASSERT_NE(m.ui.focused(), nullptr) << "the screen opens with a focus";
        walks[m.ui.focused()] = {};
        queue.push_back(m.ui.focused());
        // The queue grows while it is walked, so the loop goes by index and reads the size each
        // time; iterators would not survive push_back.
        for (std::size_t i = 0; i < queue.size(); ++i)
            for (const char* key : {"up", "down", "left", "right"}) {
                // The focus cannot be set directly, so every try starts from the opening focus and
                // replays the whole walk. A button reached by "down", "down" is tried onward with
                // "down", "down", "left" and so on.
                reopen();
                std::vector<const char*> walk = walks[queue[i]];
                walk.push_back(key);
                for (const char* k : walk)
                    m.tap(k);
                const Button* reached = m.ui.focused();
                // Only the first walk to a button is kept, which is also a shortest one. As no
                // button is queued twice, the search comes to an end.
                if (reached && !walks.count(reached)) {
                    walks[reached] = walk;
                    queue.push_back(reached);
                }
            }
        for (const Button* b : all)
            if (b->object().activeInHierarchy())
                EXPECT_TRUE(walks.count(b)) << b->object().path() << " is never reached";
    }
}

} // namespace

namespace {

TEST(ControlsScreen, APressedKeyIsBoundSavedAndResetByTheScreen) {
    SettingsMenu m;
    m.click("Canvas/Setting/Card/Controls");
    const std::string rows = "Canvas/Setting/Controls/Card/Rows/";
    auto label = [&](const std::string& button) { return m.at(rows + button).get<Text>()->text; };
    EXPECT_EQ(label("camera/Key"), "C");
    EXPECT_EQ(label("camera/Pad"), "Pad X");

    // Enter on a focused button opens the wait, and is not taken as the new key.
    m.tap("up");
    ASSERT_NE(m.ui.focused(), nullptr);
    Text& focused = *m.ui.focused()->object().get<Text>();
    m.tap("enter");
    // Only the start is compared, because the wait reads "Press a key" or "Press a button"
    // depending on the column the focus landed in.
    EXPECT_EQ(focused.text.substr(0, 6), "Press ") << m.ui.focused()->object().path();
    // Gives up the wait without binding anything, so the bindings below still start from the
    // defaults.
    m.tap("escape");

    m.click(rows + "throttle/Key");
    EXPECT_EQ(label("throttle/Key"), "Press a key");
    m.tap("up"); // the arrows are keys to bind now, not moves of the focus
    // The new key replaces the whole default pair "Up / W"; it is not added to it.
    EXPECT_EQ(label("throttle/Key"), "Up");

    // C goes to the brake; the camera, left without a key, takes the brake's.
    m.click(rows + "brake/Key");
    m.tap("c");
    EXPECT_EQ(label("brake/Key"), "C");
    EXPECT_EQ(label("camera/Key"), "Down / S");
    // A gamepad button waits on the pad column only; keys go on waiting.
    m.click(rows + "camera/Pad");
    m.tap("k");
    EXPECT_EQ(label("camera/Pad"), "Press a button");
    m.tap("pad_y");
    EXPECT_EQ(label("camera/Pad"), "Pad Y");
    EXPECT_EQ(label("recover/Pad"), "Pad X") << "the two swap";

    // Read from the file again, to show that the bindings were saved as they were made.
    const auto kept = SettingsFile(m.file).values.bindings;
    EXPECT_EQ(kept.at("throttle"), (std::vector<std::string>{"up"}));
    EXPECT_EQ(kept.at("brake"), (std::vector<std::string>{"c"}));
    EXPECT_FALSE(kept.contains("handbrake")) << "only what differs from the defaults";

    // The pedals follow the triggers until a pad button is bound to them too.
    EXPECT_EQ(label("throttle/Pad"), "Right trigger");
    EXPECT_EQ(label("steer_left/Pad"), "Left stick");
    m.click(rows + "throttle/Pad");
    m.tap("pad_a");
    EXPECT_EQ(label("throttle/Pad"), "Pad A");

    // Saved bindings are differences from the defaults, so after a reset the file has none left.
    m.click("Canvas/Setting/Controls/Card/Reset");
    EXPECT_EQ(label("throttle/Pad"), "Right trigger");
    EXPECT_EQ(label("throttle/Key"), "Up / W");
    EXPECT_EQ(label("camera/Pad"), "Pad X");
    EXPECT_TRUE(SettingsFile(m.file).values.bindings.empty());
}

TEST(ControlsScreen, EscapeGivesUpAndLeavingTheScreenEndsTheWait) {
    SettingsMenu m;
    m.click("Canvas/Setting/Card/Controls");
    // This row's own key is Escape, so the test shows that Escape cancels the wait and leaves the
    // row's label alone.
    const std::string key = "Canvas/Setting/Controls/Card/Rows/pause/Key";
    m.click(key);
    m.tap("escape");
    EXPECT_EQ(m.at(key).get<Text>()->text, "Escape") << "unchanged";
    EXPECT_TRUE(m.at("Canvas/Setting/Controls").activeInHierarchy()) << "Escape only gave up";
    m.click(key);
    // The wait is still open here and no key ends it. Leaving the screen must release the
    // keyboard, or keysTaken would stay set and the menus would get no keys.
    m.click("Canvas/Setting/Controls/Card/Back");
    EXPECT_FALSE(m.engine.input().keysTaken) << "the keys work the menus again";
}

} // namespace
