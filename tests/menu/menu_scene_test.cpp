/*
 * Plays the game's own menu scene from input to stored result. The fixture adds a UI system to the
 * engine, and helpers turn a button's path into a place on screen and send clicks or keys there,
 * running frames in between. Tests then ask which screen is active, which camera draws the world
 * and what the store holds. Loading the scene again starts a new menu on the same store, which is
 * how progress from an earlier level is staged.
 */
#include "MenuFixture.h"
#include "app/Script.h"
#include "menu/Menu.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSystem.h"
#include "support/LogCapture.h"

using namespace furrow;
using namespace furrow::test;

namespace {

// The game's own menu scene, played through the UI system as a player
// would: mouse clicks at the buttons' places, keys and gamepad buttons.
class MenuSceneTest : public MenuFixture {
  protected:
    MenuSceneTest() : ui(engine) {
        engine.addSystem(ui);
        engine.input().screenSize = Vec2(1280, 720);
    }
    // `ui` is a member and is destroyed before the engine in the base class, so it is taken out of
    // the engine first.
    ~MenuSceneTest() override { engine.removeSystem(ui); }

    void open() {
        engine.loadSceneNow(content.loadScene("Menu"));
        frames(1);
    }
    void tap(const std::string& key) {
        // A mistyped key name would otherwise do nothing and show up only as a wrong screen later.
        // The assertion leaves this helper but not the calling test.
        ASSERT_TRUE(Input::isKeyName(key)) << key << " is no key the window sends";
        engine.input().setKey(key, true);
        frames(1);
        // Key down and key up get a frame each, so two taps of the same key in a row count as two
        // presses.
        engine.input().setKey(key, false);
        frames(1);
    }
    // The middle of an element as the screen is laid out now.
    Vec2 centre(const std::string& path) {
        // The layout is computed on each call, because screens come and go between clicks. A path
        // that is not laid out records a failure and gives (-1, -1), so the test runs on with a
        // point off the screen.
        std::vector<UiElement> layout = layoutUi(engine, engine.input().screenSize);
        for (const UiElement& candidate : layout)
            if (candidate.object == &at(path)) return candidate.rect.centre();
        ADD_FAILURE() << path << " is not laid out";
        return Vec2(-1.0f);
    }
    void pointer(PointerEvent::Kind kind, Vec2 position) {
        PointerEvent event;
        event.kind = kind;
        event.position = position;
        engine.input().pushPointer(event);
    }
    void click(const std::string& path) {
        // The place is looked up once, before the press, so press and release hit the same point
        // even if the layout changes between their frames.
        const Vec2 at = centre(path);
        for (auto kind : {PointerEvent::Kind::Press, PointerEvent::Kind::Release}) {
            pointer(kind, at);
            frames(1);
        }
    }
    std::string screen() {
        // The first active entry wins, so the order matters: panels and the loading screen come
        // before the pages, and are reported even if a page is still active beneath them.
        for (const char* s :
             {"ExitPanel", "VehicleBuyPanel", "NoCash", "Loading", "Level_Selection",
              "Level_Selection2", "Mode_Selection", "TruckSelection", "MainMenu"})
            if (active("Canvas/" + std::string(s))) return s;
        return "none";
    }

    // The path of the camera that draws the world.
    std::string view() {
        const Camera* c = mainCamera(engine);
        return c ? c->object().path() : "none";
    }

    UiSystem ui;
};

TEST_F(MenuSceneTest, EveryScreenIsReachedWithTheMouse) {
    store->setInt("Cash", 1200);
    open();
    click("Canvas/MainMenu/Play");
    EXPECT_EQ(screen(), "TruckSelection");
    EXPECT_TRUE(active("Garage"));
    click("Canvas/TruckSelection/Right");
    EXPECT_TRUE(active("Garage/Turntable/Tractor2"));
    click("Canvas/TruckSelection/2");
    EXPECT_EQ(screen(), "TruckSelection") << "vehicle 2 is not owned";
    click("Canvas/TruckSelection/2/Buy");
    EXPECT_EQ(screen(), "VehicleBuyPanel");
    click("Canvas/VehicleBuyPanel/Card/Yes");
    // The price of 1000 is taken from 1200. The 200 left do not cover vehicle 3, which leads to
    // the NoCash panel below.
    EXPECT_EQ(store->getInt("Cash"), 200);
    click("Canvas/TruckSelection/Right");
    click("Canvas/TruckSelection/3/Buy");
    EXPECT_EQ(screen(), "NoCash");
    click("Canvas/NoCash/Card/Ok");
    // The cursor is on vehicle 3 after the refused purchase, so one step left brings the bought
    // vehicle 2 and its select button back.
    click("Canvas/TruckSelection/Left");
    click("Canvas/TruckSelection/2");
    // Stored counting from 0: vehicle 2 is 1.
    EXPECT_EQ(store->getInt("Truck_No"), 1);
    EXPECT_EQ(screen(), "Mode_Selection");
    click("Canvas/Mode_Selection/Two");
    EXPECT_EQ(screen(), "Level_Selection2");
    click("Canvas/Level_Selection2/17");
    EXPECT_EQ(screen(), "Level_Selection2") << "level 17 is locked";
    click("Canvas/Level_Selection2/LevelBack");
    click("Canvas/Mode_Selection/ModesBack");
    click("Canvas/TruckSelection/SelectionBack");
    EXPECT_EQ(screen(), "MainMenu");
    click("Canvas/MainMenu/SoundOff");
    EXPECT_TRUE(at("Canvas/MainMenu/SoundOn").get<Image>()->enabled());
    click("Canvas/MainMenu/SoundOn");
    click("Canvas/MainMenu/Exit");
    EXPECT_EQ(screen(), "ExitPanel");
    click("Canvas/ExitPanel/Card/No");
    EXPECT_EQ(screen(), "MainMenu");
    click("Canvas/MainMenu/Play");
    EXPECT_TRUE(active("Garage/Turntable/Tractor2"))
        << "the garage opens on the last vehicle shown";
    click("Canvas/TruckSelection/2");
    click("Canvas/Mode_Selection/One");
    click("Canvas/Level_Selection/1");
    EXPECT_EQ(screen(), "Loading");
    EXPECT_EQ(store->getInt("Levelno"), 1);
}

TEST_F(MenuSceneTest, EscapeGoesBackOneScreenAndEnterPressesTheDefault) {
    open();
    tap("escape");
    EXPECT_EQ(screen(), "ExitPanel") << "the main menu's way back is Exit";
    tap("enter");
    EXPECT_EQ(screen(), "MainMenu") << "and the safe answer is the default";
    tap("enter");
    EXPECT_EQ(screen(), "TruckSelection");
    tap("enter");
    EXPECT_EQ(screen(), "Mode_Selection");
    tap("enter");
    EXPECT_EQ(screen(), "Level_Selection");
    tap("escape");
    EXPECT_EQ(screen(), "Mode_Selection");
    tap("escape");
    EXPECT_EQ(screen(), "TruckSelection");
    tap("escape");
    EXPECT_EQ(screen(), "MainMenu");
    // Going back through the screens ends at the main menu; it takes an Escape there and a further
    // answer to leave the game.
    EXPECT_FALSE(engine.quitRequested());
}

// The garage stage has a camera of its own; every way out of the garage
// gives the farm view back, however the garage was opened.
TEST_F(MenuSceneTest, LeavingTheGarageGivesTheFarmViewBack) {
    open();
    EXPECT_EQ(view(), "MenuCamera");
    click("Canvas/MainMenu/Play");
    EXPECT_EQ(view(), "Garage/GarageCamera");
    click("Canvas/TruckSelection/SelectionBack");
    EXPECT_EQ(screen(), "MainMenu");
    EXPECT_EQ(view(), "MenuCamera");
    tap("enter");
    EXPECT_EQ(view(), "Garage/GarageCamera");
    tap("escape");
    EXPECT_EQ(screen(), "MainMenu");
    EXPECT_EQ(view(), "MenuCamera");

    for (int finished : {15, 22}) {
        // With these two values stored, the menu opens in the garage without a press on Play. The
        // way back must still restore the farm view, although the main menu was not shown first.
        store->setInt("IsNext", 1);
        store->setInt("Levelno", finished);
        open();
        EXPECT_EQ(screen(), "TruckSelection") << "after level " << finished;
        EXPECT_EQ(view(), "Garage/GarageCamera") << "after level " << finished;
        tap("enter");
        EXPECT_EQ(screen(), "Mode_Selection");
        EXPECT_EQ(view(), "Garage/GarageCamera") << "the modes show over the garage";
        // The first Escape leads from the modes to the garage, the second from the garage to the
        // main menu.
        tap("escape");
        tap("escape");
        EXPECT_EQ(screen(), "MainMenu") << "after level " << finished;
        EXPECT_EQ(view(), "MenuCamera") << "after level " << finished;
    }
}

TEST_F(MenuSceneTest, TheGamepadWalksToLevelOneWithTheFocus) {
    open();
    tap("pad_a"); // Play
    tap("pad_a"); // the first tractor
    EXPECT_EQ(ui.focused(), at("Canvas/Mode_Selection/One").get<Button>())
        << "the modes open on the driving mode";
    tap("pad_dpright");
    tap("pad_a");
    EXPECT_EQ(screen(), "Level_Selection2") << "right of the driving mode is farming";
    tap("pad_b");
    EXPECT_EQ(screen(), "Mode_Selection");
    EXPECT_EQ(ui.focused(), at("Canvas/Mode_Selection/One").get<Button>())
        << "back on the modes, the focus is on the driving mode again";
    tap("pad_a");
    EXPECT_EQ(screen(), "Level_Selection");
    // Only level 1 and the way back take the focus on a first run.
    tap("pad_dpdown");
    // The focus stays on level 1 after a step down, since the locked levels are passed over.
    EXPECT_EQ(ui.focused(), at("Canvas/Level_Selection/1").get<Button>());
    tap("pad_a");
    EXPECT_EQ(screen(), "Loading");
    // The level is kept twice, in the store and in the menu's static field, and both must agree.
    EXPECT_EQ(store->getInt("Levelno"), 1);
    EXPECT_EQ(Menu::levelnum, 1);
}

TEST_F(MenuSceneTest, ALockedLevelIgnoresATapInTheFrameItsPageOpens) {
    auto toModes = [&] {
        open();
        click("Canvas/MainMenu/Play");
        click("Canvas/TruckSelection/1");
        ASSERT_EQ(screen(), "Mode_Selection");
    };
    // Where the buttons sit, from a run of its own: a page shown once has
    // decided its locks for the rest of the scene.
    toModes();
    const Vec2 mode = centre("Canvas/Mode_Selection/One");
    click("Canvas/Mode_Selection/One");
    const Vec2 level2 = centre("Canvas/Level_Selection/2");

    // A fresh scene is needed because the first run has already shown the level page and settled
    // its locks.
    toModes();
    for (Vec2 at : {mode, level2})
        for (auto kind : {PointerEvent::Kind::Press, PointerEvent::Kind::Release})
            pointer(kind, at);
    // All four events are handled in this one frame: the first pair opens the level page, and the
    // second pair lands on level 2 before that page has had a frame of its own.
    frames(1);
    EXPECT_EQ(screen(), "Level_Selection");
    EXPECT_EQ(store->getInt("Levelno"), 0) << "level 2 is locked on a first run";
}

TEST_F(MenuSceneTest, AScriptPressOnALockedLevelRightAfterItsPageOpensFails) {
    open();
    // The runner does not advance the engine itself but calls this function for a frame of 1/60 s.
    ScriptRunner runner(engine, 1.0 / 60, [&] {
        engine.frame(1.0 / 60);
        return true;
    });
    EXPECT_EQ(runner.runText("press Play\npress Canvas/TruckSelection/1\npress One\n"
                             "press Canvas/Level_Selection/2\n"),
              1);
    EXPECT_EQ(test::logged().back(),
              "line 4: Canvas/Level_Selection/2 does not respond to touches");
    EXPECT_EQ(store->getInt("Levelno"), 0);
}

TEST_F(MenuSceneTest, WonLevelsShowTheirBestStarsAndAColourOfTheirOwn) {
    for (int n = 1; n <= 3; ++n)
        store->setInt("LevelUnlocked" + std::to_string(n), 1);
    // Level 1 is won with three stars and level 2 with one. Level 3 is unlocked but has no star
    // entry, which sets it apart from a won level.
    store->setInt("Stars.Level1", 3);
    store->setInt("Stars.Level2", 1);
    open();
    const std::string page = "Canvas/Level_Selection/";
    // The page is activated directly instead of through the menu; the frame after it lets its
    // components set stars and colours.
    at("Canvas/Level_Selection").setActive(true);
    frames(1);
    auto lit = [&](const std::string& level, int star) {
        const Image& i = *at(page + level + "/Stars/Star" + std::to_string(star)).get<Image>();
        // The three star images are told apart by opacity: one counts as lit when its alpha is
        // above 0.9.
        return i.color.rgba.a > 0.9f;
    };
    EXPECT_TRUE(active(page + "1/Stars"));
    EXPECT_TRUE(lit("1", 1) && lit("1", 2) && lit("1", 3));
    EXPECT_TRUE(lit("2", 1));
    EXPECT_FALSE(lit("2", 2) || lit("2", 3));
    EXPECT_FALSE(at(page + "3/Stars").activeSelf()) << "open, not won";
    // The won colour does not depend on the number of stars: level 2 with one star matches level 1
    // with three.
    const Vec4 won = at(page + "1").get<Image>()->color.rgba;
    EXPECT_EQ(at(page + "2").get<Image>()->color.rgba, won);
    EXPECT_NE(at(page + "3").get<Image>()->color.rgba, won);
}

} // namespace
