// The win and fail panels of the gameplay scene tell the player what
// happened: why a level was lost, and what a win earned.

#include "level/GameManager.h"
#include "level/WinSummary.h"
#include "missions/Control.h"
#include "missions/Damage.h"
#include "missions/Tractor_control.h"
#include "platform/ui/Ui.h"
#include "play/PlayFixture.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// The object gets a tag and no collider. The cases hand it straight to a collision or trigger
// handler, so no physics step has to bring about the contact.
Object& tagged(Play& play, const char* tag) {
    Object& o = play.engine.createObject(tag);
    o.tag = tag;
    return o;
}

TEST(OutcomePanels, TheFailPanelNamesTheReason) {
    struct Case {
        const char* what;
        std::function<void(Play&)> fail;
        const char* reason;
    };
    // Each cause is a function and not a ready state, because the level it acts on is built later,
    // inside the loop. The countdown case leaves 0.01 s on the clock, which runs out during the
    // second that is played afterwards.
    const Case cases[] = {
        {"countdown", [](Play&) { GameManager::instance->m_leftTime = 0.01f; }, "Time is up"},
        {"river",
         [](Play& p) { p.at("Tractor1").get<Damage>()->onCollisionEnter(tagged(p, "Damage")); },
         "The vehicle went into the water"},
        {"pond",
         [](Play& p) {
             p.at("Tractor1/Switch").get<Control>()->onTriggerEnter(tagged(p, "Water"));
         },
         "The vehicle went into the water"},
        {"herd",
         [](Play& p) {
             p.at("Tractor1/Switch").get<Control>()->onTriggerEnter(tagged(p, "AnimalDamag"));
         },
         "You drove into the herd"},
        {"wreck",
         [](Play& p) {
             // All three hits go to the same Control, so their damage adds up, and each comes from
             // a new object. The tag here is "Damag", while the river case gives "Damage" to the
             // Damage component; the two are different tags.
             Control& c = *p.at("Tractor1/Switch").get<Control>();
             for (int hit = 0; hit < 3; ++hit)
                 c.onCollisionEnter(tagged(p, "Damag"));
         },
         "The vehicle is wrecked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs its own game, since a level that has failed keeps its first reason and
        // would pass it on to the next case.
        Play play;
        play.level(1);
        play.run(0.1);
        c.fail(play);
        play.run(1.0);
        // A panel that stays hidden ends the whole test here, so the cases after it are not run.
        ASSERT_TRUE(play.at("Canvas_Panels/FailedPanel").activeInHierarchy());
        EXPECT_EQ(play.at("Canvas_Panels/FailedPanel/Card/Reason").get<Text>()->text, c.reason);
        // A second fail does not change the reason given.
        GameManager::instance->failBecause(FailReason::Herd);
        // The herd case was already lost to the herd, so it is the other four that show the first
        // reason winning over a later one.
        EXPECT_EQ(play.at("Canvas_Panels/FailedPanel/Card/Reason").get<Text>()->text, c.reason);
    }
}

TEST(OutcomePanels, TheWinPanelCountsTheCoinsUpAndKeepsTheBestStars) {
    Play play;
    // Both stored values start away from zero. The coins must be added to the 500 already there,
    // and the one star must be raised by a better win.
    play.store->setInt("Cash", 500);
    play.store->setInt("Stars.Level1", 1);
    play.level(1);
    play.autoplay(160.0);
    ASSERT_TRUE(play.autopilot.won()) << play.autopilot.resultLine();
    const GameManager& gm = *GameManager::instance;
    const std::string card = "Canvas_Panels/WinPanel/Card/";
    auto value = [&](const char* row) { return play.at(card + row + "/Value").get<Text>()->text; };
    // The earnings are worked out from the store, which makes them an independent check on what
    // the manager reports: 600 in the store would mean 100 earned.
    const int earned = play.store->getInt("Cash") - 500;
    EXPECT_GE(earned, 100) << "the finish pays 100, coins on the way come on top";
    EXPECT_EQ(gm.coinsEarned(), earned);
    // This has to be read straight after the drive, before any more frames run, because the shown
    // number climbs with game time.
    EXPECT_LT(play.at("Canvas_Panels/WinPanel").get<WinSummary>()->shownCoins(), earned)
        << "the count starts low";
    // The count is sampled twice: 0.6 s on it must be strictly between zero and the total, and
    // after another 1.0 s it must have arrived. A change to the counting speed has to keep both
    // moments true.
    play.run(0.6);
    const int halfway = play.at("Canvas_Panels/WinPanel").get<WinSummary>()->shownCoins();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, earned);
    play.run(1.0);
    EXPECT_EQ(value("Coins"), "+ " + std::to_string(earned));

    // Part seconds are dropped, not rounded, and the seconds are padded to two digits: 125.9 s
    // left becomes 125 and reads "2:05".
    const int left = int(gm.m_leftTime);
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d", left / 60, left % 60);
    EXPECT_EQ(value("TimeLeft"), time);
    EXPECT_EQ(value("Cones"), "0");
    EXPECT_EQ(gm.starsEarned(), 3);
    EXPECT_EQ(play.store->getInt("Stars.Level1"), 3);
    // The stars are numbered from 1, and by now, 1.6 s after the drive, each has to be almost
    // fully opaque.
    for (int star = 1; star <= 3; ++star)
        EXPECT_GT(play.at(card + "Stars/Star" + std::to_string(star)).get<Image>()->color.rgba.a,
                  0.9f);
}

TEST(OutcomePanels, AWorseWinLeavesTheBestStarsStored) {
    Play play;
    play.store->setInt("Stars.Level1", 3);
    play.level(1);
    play.run(0.1);
    // Cone hits and a nearly spent clock pull the rating down to one star. Win is called directly
    // so that the result does not hang on how the autopilot drives.
    GameManager::instance->coneHit(4, Tractor_control::coneLimit);
    GameManager::instance->m_leftTime = 10.0f;
    GameManager::instance->Win();
    // The manager reports this run's own rating, while the store keeps the higher of old and new:
    // 1 against a stored 3 leaves 3.
    EXPECT_EQ(GameManager::instance->starsEarned(), 1);
    EXPECT_EQ(play.store->getInt("Stars.Level1"), 3);
}

} // namespace
