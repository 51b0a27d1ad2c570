/*
 * Tests the house adverts and the free functions through which the game asks for them. A splash
 * scene creates the HouseAds manager, which installs itself, survives the change of scene and
 * leads on to the menu after its setup time. Requests go to whichever manager is installed, which
 * is the fixture's recorder when HouseAds stays out. The switch and the installed manager are
 * shared state, so tests that change them put them back.
 */
#include "MenuFixture.h"
#include "app/CommandLine.h"
#include "menu/HouseAds.h"
#include "platform/ui/Ui.h"

using namespace furrow;
using namespace furrow::test;

namespace {

using Calls = std::vector<std::string>;

// A splash scene with house adverts, as the game's splash carries them.
std::string splash(bool showAdverts = true) {
    // At 1/60 s a frame, the setup second is 60 frames and the interstitial's five seconds are
    // 300; the frame counts in the tests sit just either side of these.
    return R"({"objects": [{"name": "Ads", "components": [{"type": "HouseAds",
        "showAdverts": )" +
           std::string(showAdverts ? "true" : "false") + R"(, "setupSeconds": 1,
        "interstitialSeconds": 5,
        "TopLeftBanner": "./Left", "TopRightBanner": "./Right", "InterstitialPanel": "./Full",
        "TopLeftText": "./Left", "TopRightText": "./Right", "InterstitialText": "./Full",
        "bannerMessages": ["first", "second"], "interstitialMessages": ["big"]}],
      "children": [
        {"name": "Left", "active": false, "components": [{"type": "Text"}]},
        {"name": "Right", "active": false, "components": [{"type": "Text"}]},
        {"name": "Full", "active": false, "components": [{"type": "Text"}]}]}]})";
}

class AdsTest : public MenuFixture {
  protected:
    // The manager of the splash, wherever it lives now.
    HouseAds& house() { return *HouseAds::instance; }
    // Looks below the manager's own object, so it works before and after the splash scene is gone.
    // The part must exist.
    bool shown(const char* part) { return house().object().find(part)->activeSelf(); }
    std::string text(const char* part) { return house().object().find(part)->get<Text>()->text; }
};

TEST_F(AdsTest, TheSplashSetsUpAndThenLeadsToTheMenuKeepingItsManager) {
    load(splash());
    ASSERT_TRUE(HouseAds::instance);
    EXPECT_EQ(installedAdsManager(), HouseAds::instance.get());
    // One frame short of the setup second. The two frames that follow pass it with one to spare,
    // so rounding in the summed time does not matter.
    frames(59);
    EXPECT_TRUE(loaded.empty());
    frames(2);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu"}));
    EXPECT_EQ(engine.scene().name(), "Menu");
    ASSERT_TRUE(HouseAds::instance) << "the manager outlives the splash";
    // Two more setup periods, in which a repeating timer would load the menu again.
    frames(120);
    EXPECT_EQ(loaded.size(), 1u) << "and leads on only once";
}

TEST_F(AdsTest, TheSplashLeadsOnAlsoAtTimeScaleZero) {
    engine.setTimeScale(0.0); // the game's "Menu" button keeps a paused game's scale
    load(splash());
    frames(61);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu"}));
}

TEST_F(AdsTest, BannersShowTheNextMessageAndTheInterstitialClosesItself) {
    load(splash());
    ASSERT_EQ(installedAdsManager(), &house());
    showBanner(AdCorner::TopLeft);
    showBanner(AdCorner::TopLeft); // already up: keeps its message
    showBanner(AdCorner::TopRight);
    EXPECT_TRUE(shown("Left"));
    EXPECT_TRUE(shown("Right"));
    EXPECT_EQ(text("Left"), "first");
    // Both corners draw from one running list of messages. The repeated request for the left
    // corner used none up, so the right corner gets the second.
    EXPECT_EQ(text("Right"), "second");
    hideBanner(AdCorner::TopLeft);
    EXPECT_FALSE(shown("Left"));
    EXPECT_TRUE(shown("Right"));

    engine.setTimeScale(0.0); // closing counts real time
    showInterstitial();
    EXPECT_TRUE(shown("Full"));
    EXPECT_EQ(text("Full"), "big");
    // 299 frames are 4.98 s, just under the five seconds, and two more make 5.02 s.
    frames(299);
    EXPECT_TRUE(shown("Full"));
    frames(2);
    EXPECT_FALSE(shown("Full"));

    showInterstitial();
    // Closes the panel by hand well before its time; the 400 frames afterwards outlast the
    // original five seconds and must not bring it back.
    house().closeInterstitial();
    EXPECT_FALSE(shown("Full"));
    frames(400);
    EXPECT_FALSE(shown("Full"));
}

TEST_F(AdsTest, ASecondSplashLeadsOnButTheFirstManagerKeepsServing) {
    load(splash());
    frames(61);
    HouseAds* first = HouseAds::instance.get();
    // Forgets the first trip to the menu, so that the list shows only what the second splash
    // loads.
    loaded.clear();
    load(splash()); // the game's "Menu" button goes through the splash again
    EXPECT_EQ(HouseAds::instance.get(), first);
    EXPECT_EQ(installedAdsManager(), first);
    frames(61);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu"}));
    EXPECT_EQ(HouseAds::instance.get(), first);
    // The second splash must not leave a manager of its own beside the first in the scene that
    // persists.
    EXPECT_EQ(engine.persistentScene().roots().size(), 1u) << "one manager across scenes";
}

TEST_F(AdsTest, WithTheSettingOffNothingIsInstalledButTheSplashStillLeadsOn) {
    load(splash(false));
    // Turning adverts off keeps HouseAds from installing itself, but its other task, leading on to
    // the menu, goes on.
    EXPECT_EQ(installedAdsManager(), &ads) << "the recorder stays in charge";
    frames(61);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu"}));
}

TEST_F(AdsTest, SwitchedOffOrAbsentEveryRequestIsSkipped) {
    setAdsEnabled(false);
    showBanner(AdCorner::TopRight);
    showInterstitial();
    hideBanner(AdCorner::TopLeft);
    // Switched back on before the check, which shows that requests made meanwhile are dropped and
    // not held for later.
    setAdsEnabled(true);
    EXPECT_TRUE(ads.calls.empty());

    installAdsManager(nullptr);
    showInterstitial(); // nobody to ask: nothing happens
    installAdsManager(&ads);
    showInterstitial();
    // Only the request made after the recorder returned is there; the one made with no manager is
    // lost too.
    EXPECT_EQ(ads.calls, (Calls{"show interstitial"}));
}

TEST_F(AdsTest, NoAdsOnTheCommandLineSwitchesAdvertsOff) {
    std::string error;
    std::optional<Options> o = parseCommandLine({"--headless"}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->noAds);
    EXPECT_TRUE(adsEnabled());
    o = parseCommandLine({"--no-ads", "--headless"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->noAds);
    // Parsing acts as well as reports: it sets the option and also turns the shared switch off, so
    // the test must turn it on again at the end.
    EXPECT_FALSE(adsEnabled());
    setAdsEnabled(true);
}

} // namespace
