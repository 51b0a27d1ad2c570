/*
 * Loads a small menu scene from text and checks what the Menu component does to the store, the
 * objects' active flags, the recorded advert calls and the list of requested scenes. Most tests
 * write store keys first and load afterwards, because the menu reads them as it comes up. A frame
 * is then stepped before start-up effects are checked. Menu::cash and Menu::levelnum are static
 * and outlive an engine, so a test that relies on an old value sets it first. Timed effects are
 * checked by stepping frames of a sixtieth of a second.
 */
#include "MenuFixture.h"
#include "MenuScene.h"
#include "menu/Menu.h"
#include "platform/Links.h"
#include "platform/audio/AudioControl.h"
#include "platform/ui/Ui.h"

#include <optional>

using namespace furrow;
using namespace furrow::test;

namespace {

using Calls = std::vector<std::string>;

class MenuTest : public MenuFixture {
  protected:
    // Both lookups are dereferenced unchecked, so a scene with a Menu on "Controller" must be
    // loaded before this or press() is called.
    Menu& menu() { return *at("Controller").get<Menu>(); }
    void press(const std::string& name) { menu().Menu_fuction(name); }
    // Every object's own active flag, to show that a call changed nothing.
    std::vector<bool> activity() {
        // The flags come out in tree order, so two results can be compared only while no object is
        // added, removed or moved between the calls.
        std::vector<bool> out;
        for (Object* r : engine.scene().roots())
            forEachInTree(*r, [&](Object& o) { out.push_back(o.activeSelf()); });
        return out;
    }
};

TEST_F(MenuTest, FirstRunOnAnEmptyStorePreparesEveryKey) {
    // Audio is paused and time stopped before the load, so the later checks of a time scale of 1
    // and of running audio prove that the menu resets both.
    setAudioPaused(true);
    engine.setTimeScale(0.0);
    load(menuSceneText());

    for (int n = 1; n <= 23; ++n) {
        const std::string key = "LevelUnlocked" + std::to_string(n);
        EXPECT_TRUE(store->hasKey(key)) << key;
        // Levels 1 and 16 get 1 and the other 21 get a stored 0, not just a missing key, which
        // getInt would also read as 0.
        EXPECT_EQ(store->getInt(key), n == 1 || n == 16 ? 1 : 0) << key;
    }
    EXPECT_FALSE(store->hasKey("LevelUnlocked24"));
    EXPECT_EQ(store->getInt("Cash"), 0);
    EXPECT_EQ(at("Screens/Coins").get<Text>()->text, "0$");
    EXPECT_EQ(Menu::cash, 0);
    EXPECT_EQ(store->getInt("VehicleUnlocked"), 1);
    EXPECT_EQ(store->getInt("Vehicle_No"), 1);
    // A store without Vehicle_No counts as a first run, and only then is vehicle 1 recorded as
    // bought. The tests that store Vehicle_No beforehand rely on this to keep the grant away.
    EXPECT_EQ(store->getInt("isVehiclepurchased1"), 1);
    EXPECT_FALSE(store->hasKey("isVehiclepurchased2"));
    EXPECT_TRUE(at("Screens/Trucks/2/Buy").activeSelf());
    EXPECT_TRUE(at("Screens/Trucks/3/Buy").activeSelf());
    EXPECT_EQ(engine.timeScale(), 1.0);
    EXPECT_FALSE(audioPaused());

    // Start-up without a next-level request: only the banners.
    frames(1);
    EXPECT_EQ(ads.calls, (Calls{"show banner top-left", "show banner top-right"}));
    // Looking for a next-level request must not create its keys, so they are still missing after
    // the start-up frame.
    EXPECT_FALSE(store->hasKey("IsNext"));
    EXPECT_FALSE(store->hasKey("Levelno"));

    // The level buttons decide on their first start: levels 1 and 16 open.
    at("Screens/Levels").setActive(true);
    // Activating the screen is not enough: the buttons read their flags in their start step, which
    // needs a frame.
    frames(1);
    for (int n = 1; n <= 23; ++n)
        EXPECT_EQ(at("Screens/Levels/" + std::to_string(n)).get<Button>()->interactable,
                  n == 1 || n == 16)
            << "level " << n;
}

// Preparing the store fills in what is missing and keeps what is there, with levels 1 and 16 as
// the exception: their stored 0 is overwritten with 1.
TEST_F(MenuTest, StoredFlagsKeepTheirValuesButTheFirstLevelOfEachKindIsAlwaysOpen) {
    store->setInt("LevelUnlocked1", 0);
    store->setInt("LevelUnlocked16", 0);
    store->setInt("LevelUnlocked2", 1);
    store->setInt("LevelUnlocked3", 0);
    store->setInt("LevelUnlocked5", 2); // never written by the game
    store->setInt("Vehicle_No", 1);     // not a first run: vehicle 1 is not granted again
    load(menuSceneText());
    EXPECT_EQ(store->getInt("LevelUnlocked1"), 1);
    EXPECT_EQ(store->getInt("LevelUnlocked16"), 1);
    EXPECT_EQ(store->getInt("LevelUnlocked2"), 1);
    EXPECT_EQ(store->getInt("LevelUnlocked3"), 0);
    EXPECT_EQ(store->getInt("LevelUnlocked5"), 2);
    EXPECT_FALSE(store->hasKey("isVehiclepurchased1"));

    // Closed by hand before the button starts. If a flag of 2 counted as open, the button would
    // turn interactable and the last check would show it.
    at("Screens/Levels/5").get<Button>()->interactable = false;
    at("Screens/Levels").setActive(true);
    frames(1);
    EXPECT_TRUE(at("Screens/Levels/2").get<Button>()->interactable);
    EXPECT_FALSE(at("Screens/Levels/3").get<Button>()->interactable);
    EXPECT_FALSE(at("Screens/Levels/5").get<Button>()->interactable)
        << "a flag of 2 leaves the scene's state";
}

TEST_F(MenuTest, BalanceShowsWithADollarSignAndRaisesTheVehicleTier) {
    struct Case {
        int cash;
        std::optional<int> tierBefore;
        int tierAfter;
    };
    // The limits are 5000 and 8000 coins: 4999 gives tier 1, 5000 gives 2, 7999 still 2 and 8000
    // gives 3. A stored tier rises but does not fall, so 6000 coins with tier 3 stay at 3 although
    // they would give only 2 on an empty store.
    for (Case c : {Case{1500, {}, 1}, Case{4999, {}, 1}, Case{5000, {}, 2}, Case{7999, {}, 2},
                   Case{8000, {}, 3}, Case{9000, 2, 3}, Case{6000, 3, 3}, Case{0, 3, 3}}) {
        // Each case gets its own store, or the tier reached by one would carry over to the next.
        // The engine refers to the store, so the store is declared first and destroyed last.
        auto s = openMemoryStore();
        Engine e(*s);
        s->setInt("Cash", c.cash);
        // An empty tierBefore leaves the key missing, which is a different start from a stored 0.
        if (c.tierBefore) s->setInt("VehicleUnlocked", *c.tierBefore);
        e.loadSceneNow(content.loadSceneText(menuSceneText(), "fixture.json", "Fixture"));
        EXPECT_EQ(s->getInt("VehicleUnlocked"), c.tierAfter)
            << c.cash << " coins, tier before " << c.tierBefore.value_or(0);
        EXPECT_EQ(e.scene().find("Screens/Coins")->get<Text>()->text, std::to_string(c.cash) + "$");
        EXPECT_EQ(Menu::cash, c.cash);
    }
}

TEST_F(MenuTest, OwnedVehiclesLoseTheirBuyControlsAndUnownedOnesCannotBeChosen) {
    // Keeps this from being a first run, so the purchase flags are exactly the ones written here
    // and vehicle 2 has none.
    store->setInt("Vehicle_No", 1);
    store->setInt("isVehiclepurchased1", 1);
    store->setInt("isVehiclepurchased3", 1);
    load(menuSceneText());
    EXPECT_TRUE(at("Screens/Trucks/2/Buy").activeSelf());
    EXPECT_FALSE(at("Screens/Trucks/3/Buy").activeSelf());
    EXPECT_TRUE(at("Screens/Trucks/1").get<Button>()->interactable);
    EXPECT_FALSE(at("Screens/Trucks/2").get<Button>()->interactable);
    EXPECT_TRUE(at("Screens/Trucks/3").get<Button>()->interactable);
}

TEST_F(MenuTest, TheFirstVehicleCanBeChosenWhateverItsFlagHolds) {
    // Covers a missing flag, a stored 0 and a number that is neither 0 nor 1. Vehicle 2 is checked
    // beside it to show that the exception is for vehicle 1 alone.
    for (std::optional<int> flag :
         {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{7}}) {
        auto s = openMemoryStore();
        Engine e(*s);
        s->setInt("Vehicle_No", 1); // not a first run: nothing grants the flag
        if (flag) s->setInt("isVehiclepurchased1", *flag);
        e.loadSceneNow(content.loadSceneText(menuSceneText(), "fixture.json", "Fixture"));
        const std::string held = flag ? std::to_string(*flag) : "missing";
        EXPECT_TRUE(e.scene().find("Screens/Trucks/1")->get<Button>()->interactable) << held;
        EXPECT_FALSE(e.scene().find("Screens/Trucks/2")->get<Button>()->interactable) << held;
        // Opening the button must not repair the flag: a missing key stays missing, and 0 or 7
        // stays as it was.
        EXPECT_EQ(s->hasKey("isVehiclepurchased1"), flag.has_value()) << held;
        EXPECT_EQ(s->getInt("isVehiclepurchased1"), flag.value_or(0))
            << "the flag is left as stored";
    }
}

TEST_F(MenuTest, NextLevelRequestStartsTheFollowingLevelOrOpensTheGarage) {
    struct Case {
        int levelnoBefore;
        int levelnoAfter;
        bool starts;
    };
    // Levelno goes up by one in every case, but not every result starts a level. 14 becomes 15 and
    // starts, while 15 becomes 16 and opens the garage; 21 becomes 22 and starts, while 22 and 23
    // become 23 and 24 and open the garage.
    for (Case c : {Case{0, 1, true}, Case{14, 15, true}, Case{15, 16, false}, Case{16, 17, true},
                   Case{21, 22, true}, Case{22, 23, false}, Case{23, 24, false}}) {
        SCOPED_TRACE("Levelno " + std::to_string(c.levelnoBefore));
        // This local store hides the fixture's member of the same name, so everything below in the
        // loop works on the fresh one.
        auto store = openMemoryStore();
        loaded.clear();
        ads.calls.clear();
        // No case produces -1, so finding it afterwards proves that no level was selected.
        Menu::levelnum = -1;
        // The loader notes the requested name and returns an empty scene, so GamePlay can be
        // requested without its content. The menu scene below is passed in ready-made and does not
        // appear in the list.
        Engine e(*store,
                 [this](const std::string& n) {
                     loaded.push_back(n);
                     return std::make_unique<Scene>(n);
                 },
                 {"Splash", "Menu", "GamePlay"});
        store->setInt("IsNext", 1);
        store->setInt("Levelno", c.levelnoBefore);
        e.loadSceneNow(content.loadSceneText(menuSceneText(), "fixture.json", "Fixture"));
        Scene& s = e.scene();
        e.frame(1.0 / 60);

        EXPECT_EQ(store->getInt("Levelno"), c.levelnoAfter);
        // The request is used up in both outcomes, otherwise the next visit to the menu would
        // advance the level again.
        EXPECT_EQ(store->getInt("IsNext"), 0);
        if (c.starts) {
            EXPECT_EQ(Menu::levelnum, c.levelnoAfter);
            EXPECT_TRUE(s.find("Screens/Loading")->activeSelf());
            EXPECT_FALSE(s.find("Garage")->activeSelf());
            // The order matters here: the interstitial belongs to the level start and comes before
            // the two start-up banners.
            EXPECT_EQ(ads.calls, (Calls{"show interstitial", "show banner top-left",
                                        "show banner top-right"}));
            ads.calls.clear();
            // The load comes after 3 s, which is 180 frames; one more allows for rounding. The
            // loop stops at the first request, so the hidden banners are checked right at the
            // load.
            for (int i = 0; i < 181 && loaded.empty(); ++i)
                e.frame(1.0 / 60);
            EXPECT_EQ(loaded, (std::vector<std::string>{"GamePlay"}));
            EXPECT_EQ(ads.calls, (Calls{"hide banner top-right", "hide banner top-left"}));
        } else {
            EXPECT_EQ(Menu::levelnum, -1);
            EXPECT_FALSE(s.find("Screens/Main")->activeSelf());
            EXPECT_TRUE(s.find("Garage")->activeSelf());
            EXPECT_TRUE(s.find("Screens/Trucks")->activeSelf());
            EXPECT_TRUE(s.find("Garage/T0")->activeSelf());
            EXPECT_FALSE(s.find("Screens/Loading")->activeSelf());
            EXPECT_EQ(ads.calls, (Calls{"show banner top-left", "show banner top-right"}));
            // 300 frames are 5 s, well past the 3 s delay, so a level start that was wrongly
            // scheduled would have shown up by now.
            for (int i = 0; i < 300; ++i)
                e.frame(1.0 / 60);
            EXPECT_TRUE(loaded.empty());
        }
    }
}

TEST_F(MenuTest, OnlyARequestOfOneContinues) {
    // 2 and -1 show that the test is for exactly 1 and not for any non-zero value. Such a request
    // is neither acted on nor cleared.
    for (int isNext : {0, 2, -1}) {
        auto store = openMemoryStore();
        ads.calls.clear();
        Engine e(*store);
        store->setInt("IsNext", isNext);
        store->setInt("Levelno", 4);
        e.loadSceneNow(content.loadSceneText(menuSceneText(), "fixture.json", "Fixture"));
        e.frame(1.0 / 60);
        EXPECT_EQ(store->getInt("Levelno"), 4) << "IsNext " << isNext;
        EXPECT_EQ(store->getInt("IsNext"), isNext);
        EXPECT_TRUE(e.scene().find("Screens/Main")->activeSelf());
        EXPECT_EQ(ads.calls, (Calls{"show banner top-left", "show banner top-right"}));
    }
}

TEST_F(MenuTest, ALevelButtonStoresItsNumberAndLoadsTheLevelThreeSecondsLater) {
    load(menuSceneText());
    at("Screens/Levels").setActive(true);
    frames(1);
    // Drops the banner calls of the start-up frame, so the list below holds only what the button
    // causes.
    ads.calls.clear();
    const double pressedAt = engine.time().gameTime;
    ASSERT_TRUE(at("Screens/Levels/1").get<Button>()->press());
    EXPECT_EQ(Menu::levelnum, 1);
    EXPECT_EQ(store->getInt("Levelno"), 1);
    EXPECT_FALSE(active("Screens/Levels"));
    EXPECT_FALSE(active("Screens/Levels2"));
    EXPECT_TRUE(active("Screens/Loading"));
    EXPECT_EQ(ads.calls, (Calls{"show interstitial"}));

    // The limit of 5 s ends the loop if the load never comes; the check after it then fails
    // instead of the test hanging.
    while (loaded.empty() && engine.time().gameTime < pressedAt + 5.0)
        frames(1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"GamePlay"}));
    // Delays end on a frame, so the load may be up to one frame off 3 s; the tiny extra term
    // absorbs rounding in the summed time.
    EXPECT_NEAR(engine.time().gameTime - pressedAt, 3.0, 1.0 / 60 + 1e-9);
    EXPECT_EQ(ads.calls,
              (Calls{"show interstitial", "hide banner top-right", "hide banner top-left"}));
}

TEST_F(MenuTest, ALevelButtonWhoseNameIsNoNumberSelectsNothing) {
    load(menuSceneText());
    frames(1);
    ads.calls.clear();
    store->setInt("Levelno", 7);
    Menu::levelnum = 7;
    Object& carrier = at("Controller/Temp");
    // "1.5" and "3 " begin with a digit, so they show that the whole name has to be a number and a
    // readable beginning is not enough.
    for (const char* name : {"Level1", "", "1.5", "+", "3 "}) {
        carrier.name = name;
        menu().LeveL_Selection_function(carrier);
        EXPECT_EQ(Menu::levelnum, 7) << '"' << name << '"';
    }
    EXPECT_EQ(store->getInt("Levelno"), 7);
    EXPECT_FALSE(active("Screens/Loading"));
    EXPECT_TRUE(ads.calls.empty());
    // 240 frames are 4 s, longer than the loading delay, to catch a load that was started without
    // showing the loading screen.
    frames(240);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(MenuTest, DispatcherWalksTheScreens) {
    load(menuSceneText());
    frames(1);
    struct Step {
        const char* name;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    // The steps share one scene and build on each other: each starts from the flags the one before
    // left, so their order is part of the test.
    const Step steps[] = {
        {"Play", {"Garage", "Screens/Trucks", "Garage/T0"}, {"Screens/Main"}},
        {"SelectionBack", {"Screens/Main"}, {"Screens/Trucks", "Garage"}},
        {"Exit", {"Screens/Exit"}, {"Screens/Main"}},
        {"No", {"Screens/Main"}, {"Screens/Exit"}},
        {"One", {"Screens/Levels"}, {"Screens/Modes"}},
        {"LevelBack", {"Screens/Modes"}, {"Screens/Levels", "Screens/Levels2"}},
        {"Two", {"Screens/Levels2"}, {"Screens/Modes"}},
        {"LevelBack", {"Screens/Modes"}, {"Screens/Levels", "Screens/Levels2"}},
        {"ModesBack", {"Screens/Trucks"}, {"Screens/Modes"}},
    };
    for (const Step& step : steps) {
        press(step.name);
        for (const std::string& p : step.shown)
            EXPECT_TRUE(at(p).activeSelf()) << step.name << " shows " << p;
        for (const std::string& p : step.hidden)
            EXPECT_FALSE(at(p).activeSelf()) << step.name << " hides " << p;
    }

    const std::vector<bool> before = activity();
    // "play" and "Play " differ from a known name only in case or a trailing space, so the match
    // has to be exact.
    for (const char* name : {"play", "Back", "Ok", "", "Play "})
        press(name);
    EXPECT_EQ(activity(), before) << "names outside the table do nothing";
    EXPECT_FALSE(engine.quitRequested());

    // Pressed last, after the check that nothing before it asked to quit.
    press("Yes");
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.exitCode(), 0);
}

TEST_F(MenuTest, SoundButtonsPauseAudioAndSwapTheirImages) {
    load(menuSceneText());
    Image& on = *at("Screens/Main/SoundOn").get<Image>();
    Image& off = *at("Screens/Main/SoundOff").get<Image>();
    press("SoundOff");
    EXPECT_TRUE(audioPaused());
    // The button pressed disappears and its counterpart takes its place. Raycast targets are
    // switched along with the images, so that the hidden button takes no touches.
    EXPECT_TRUE(on.enabled() && on.raycastTarget);
    EXPECT_FALSE(off.enabled() || off.raycastTarget);
    EXPECT_TRUE(at("Screens/Main/SoundOn").get<Button>()->respondsToTouch());
    EXPECT_FALSE(at("Screens/Main/SoundOff").get<Button>()->respondsToTouch());
    press("SoundOn");
    EXPECT_FALSE(audioPaused());
    EXPECT_FALSE(on.enabled() || on.raycastTarget);
    EXPECT_TRUE(off.enabled() && off.raycastTarget);

    // The setting is not kept: the next menu plays sound and shows the scene's images.
    press("SoundOff");
    load(menuSceneText());
    EXPECT_FALSE(audioPaused());
    // Looked up again because the references above belong to the scene that was replaced.
    EXPECT_TRUE(at("Screens/Main/SoundOff").get<Image>()->enabled());
    EXPECT_FALSE(at("Screens/Main/SoundOn").get<Image>()->enabled());
}

TEST_F(MenuTest, PageButtonsOpenTheAddressesOfTheContentFile) {
    std::vector<std::string> opened;
    setLinkOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    load(menuSceneText());
    for (const char* name : {"RateUs", "More", "Privacy"})
        press(name);
    // The opener holds a reference to the local list, so it is removed before the test can return,
    // including the early return of the ASSERT below.
    setLinkOpener({});
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_TRUE(opened[0].starts_with("https://"));
    EXPECT_TRUE(opened[1].starts_with("https://"));
    EXPECT_TRUE(opened[2].starts_with("file:///"));
    EXPECT_TRUE(opened[2].ends_with("/content/pages/privacy.html"));
}

TEST_F(MenuTest, WithAdvertsOffEverythingButTheAdvertsHappens) {
    setAdsEnabled(false);
    store->setInt("IsNext", 1);
    store->setInt("Levelno", 2);
    load(menuSceneText());
    frames(1);
    EXPECT_EQ(store->getInt("Levelno"), 3);
    EXPECT_EQ(Menu::levelnum, 3);
    for (int i = 0; i < 181 && loaded.empty(); ++i)
        frames(1);
    // The switch is not part of the fixture's scene or store, so it is turned back on for the
    // tests that follow.
    setAdsEnabled(true);
    EXPECT_EQ(loaded, (std::vector<std::string>{"GamePlay"}));
    // The level number, the request and the delayed load above went as usual; the missing advert
    // calls are the only difference.
    EXPECT_TRUE(ads.calls.empty());
}

} // namespace
