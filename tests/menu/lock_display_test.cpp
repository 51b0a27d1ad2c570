/*
 * Checks how stored flags lock level buttons and how panels ask for adverts when shown. Scenes are
 * written as JSON text and loaded through the fixture. A level button takes its number from its
 * object's name, reads the flag of that level at its start and sets whether it can be touched; the
 * lock picture then follows the button. The decision holds until a scene is loaded again, whereas
 * the advert panel acts each time it is activated.
 */
#include "MenuFixture.h"
#include "menu/LevelUnlocked.h"
#include "platform/ui/Ui.h"

#include <optional>

using namespace furrow;
using namespace furrow::test;

namespace {

using Calls = std::vector<std::string>;

class LockDisplayTest : public MenuFixture {};

// A level button as the level pages hold it, with its lock picture.
std::string levelButton(const std::string& name, bool interactable) {
    return R"({"objects": [{"name": ")" + name + R"(", "components": [
      {"type": "Button", "interactable": )" +
           (interactable ? "true" : "false") + R"(}, {"type": "LevelUnlocked", "Lock": "./Lock"}],
      "children": [{"name": "Lock", "components": [{"type": "Image"},
                                                   {"type": "LockedLook", "button": "../"}]}]}]})";
}

TEST_F(LockDisplayTest, TheStoredFlagDecidesWhetherTheButtonTakesTouches) {
    struct Case {
        std::optional<int> flag;
        bool sceneState;
        bool expected;
    };
    // Only 0 and 1 decide: 0 or no flag locks, and 1 unlocks, whatever the scene says. With 2 the
    // button keeps the scene's state both ways, and -1 leaves a touchable button touchable.
    const Case cases[] = {{{}, true, false}, {0, true, false}, {1, false, true}, {1, true, true},
                          {2, false, false}, {2, true, true},  {-1, true, true}};
    int level = 0;
    for (Case c : cases) {
        const std::string name = std::to_string(++level); // a key of its own per case
        SCOPED_TRACE("flag " + (c.flag ? std::to_string(*c.flag) : std::string("missing")) +
                     ", scene " + (c.sceneState ? "touchable" : "locked"));
        if (c.flag) store->setInt("LevelUnlocked" + name, *c.flag);
        load(levelButton(name, c.sceneState));
        Button& button = *at(name).get<Button>();
        // No frame has run since loading, so the button still has the state written in the scene.
        EXPECT_EQ(button.interactable, c.sceneState) << "nothing is decided before the start";
        frames(1);
        EXPECT_EQ(button.interactable, c.expected);
        EXPECT_EQ(at(name).get<LevelUnlocked>()->LevelNumber, level);
        EXPECT_EQ(at(name + "/Lock").get<Image>()->enabled(), !c.expected)
            << "the lock shows on a locked button";
    }
}

TEST_F(LockDisplayTest, AButtonWhoseNameIsNoNumberKeepsItsSceneState) {
    // This flag would lock the button if the name were used as it stands. A name that is no number
    // gives level 0 and leaves the flag unused.
    store->setInt("LevelUnlockedBonus", 0);
    load(levelButton("Bonus", true));
    frames(1);
    EXPECT_TRUE(at("Bonus").get<Button>()->interactable);
    EXPECT_EQ(at("Bonus").get<LevelUnlocked>()->LevelNumber, 0);
}

TEST_F(LockDisplayTest, TheFlagIsReadOncePerScene) {
    store->setInt("LevelUnlocked4", 0);
    load(levelButton("4", true));
    frames(1);
    store->setInt("LevelUnlocked4", 1);
    // Hiding and showing the object does not run the start again, so the new flag has no effect
    // until the scene is loaded anew.
    at("4").setActive(false);
    at("4").setActive(true);
    frames(2);
    EXPECT_FALSE(at("4").get<Button>()->interactable) << "shown again in the same scene";
    load(levelButton("4", true));
    frames(1);
    EXPECT_TRUE(at("4").get<Button>()->interactable) << "the next menu scene reads it anew";
}

// The panels begin inactive, so loading asks for nothing and the calls recorded come from
// `setActive`.
const char* kPanels = R"({"objects": [
  {"name": "WinPanel", "active": false, "components": [{"type": "Panel_ad"}]},
  {"name": "Quiet", "active": false, "components": [{"type": "LevelCompleteAds"}, {"type": "AdsLoad"}]}
]})";

TEST_F(LockDisplayTest, AnAdvertPanelAsksForAdvertsEachTimeItIsShown) {
    load(kPanels);
    Object& panel = at("WinPanel");
    panel.setActive(true);
    panel.setActive(false);
    panel.setActive(true);
    // Hiding takes the banner away but makes no call for the interstitial, and the second showing
    // repeats both requests.
    EXPECT_EQ(ads.calls, (Calls{"show banner top-left", "show interstitial", "hide banner top-left",
                                "show banner top-left", "show interstitial"}));
    ads.calls.clear();
    at("Quiet").setActive(true);
    at("Quiet").setActive(false);
    EXPECT_TRUE(ads.calls.empty()) << "these panels ask for nothing";
}

} // namespace
