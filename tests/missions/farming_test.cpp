/*
 * Checks the rules that close a farming field, pay for it and win the level. Each test calls the
 * script's trigger handler with a tagged patch instead of moving bodies into volumes, then steps
 * whole frames and reads the outcome from the slider, cameras, panels and stored cash. Sixty
 * frames make one second, so a delay is pinned by one check on the frame before it ends and
 * another on the frame itself. Tests that loop over cases rebuild the level for each one, because
 * patch counts and cash would otherwise carry over.
 */
#include "level/LevelFixture.h"
#include "missions/FarmingScript.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>
#include <limits>

using namespace furrow;
using namespace furrow::test;

namespace {

// Field volumes are entered by hand: the rules, not the physics, are under test.
class FarmingTest : public ::testing::Test, public LevelFixture {
  protected:
    // The script's fields are filled in after it is added but before the first frame runs, so the
    // frame already finds them set. A new field that the script reads at start must be assigned
    // above that frame too.
    void SetUp() override {
        loadLevel(20);
        Menu::levelnum = 20;
        Object& vehicle = named("Tractor1");
        vehicle.add<RigidBody>();
        Object& holder = engine.createObject("Holder");
        // The slider is created under a switched-off parent, so its range is set before it goes
        // live.
        holder.setActive(false);
        Object& slider = engine.createObject("Progress", &holder);
        Slider& s = slider.add<Slider>();
        s.maxValue = 100.0f;
        Object& finish = engine.createObject("FinishCam");
        engine.createObject("Shot", &finish);
        finish.setActive(false);
        Object& map = engine.createObject("MapCam");
        map.tag = "Map_Camera";
        engine.createObject("Marker", &map).setActive(false);
        for (const char* t : {"BundleTemplate", "FlowerTemplate", "GrassTemplate", "Checker"})
            engine.createObject(t).setActive(false);
        engine.createObject("Piv").localPosition = Vec3(5, 2, 5);
        fs = &vehicle.add<FarmingScript>();
        fs->Perform_Slider = &s;
        fs->FinishCam = &finish;
        fs->Player = &vehicle;
        fs->Slider_Checker = engine.findByName("Checker");
        fs->Bundle = engine.findByName("BundleTemplate");
        fs->Flower_Obj = engine.findByName("FlowerTemplate");
        fs->Cube_Grass = engine.findByName("GrassTemplate");
        fs->Piv = engine.findByName("Piv");
        holder.setActive(true);
        frames(1);
        // Switched on after the first frame, so that a test finding it off knows the closing of
        // the field did it.
        named("RC_Cam").setActive(true);
    }
    Object& patch(const std::string& tag, Vec3 at = Vec3(0.0f)) {
        Object& p = engine.createObject(tag + "Patch");
        p.tag = tag;
        p.localPosition = at;
        return p;
    }
    bool closed() { return engine.findByName("FinishCam")->activeSelf(); }
    bool held() { return named("Tractor1").get<RigidBody>()->isKinematic; }
    FarmingScript* fs = nullptr;
};

TEST_F(FarmingTest, EachKindOfPatchClosesTheFieldAtItsOwnCount) {
    struct Case {
        const char* tag;
        int closingPatch;
    };
    for (Case c :
         {Case{"Hall", 71}, Case{"Cutting", 71}, Case{"Collect_Bundle", 87}, Case{"Bundle", 18}}) {
        // The framework has already run this once. Running it again gives each case a fresh level
        // and a new script, so the count starts from nothing.
        SetUp();
        // Delivers one patch fewer than needed: for "Hall" that is 70, after which the field must
        // still be open, and the 71st closes it.
        for (int i = 1; i < c.closingPatch; ++i)
            fs->onTriggerEnter(patch(c.tag));
        EXPECT_FALSE(closed()) << c.tag << " " << c.closingPatch - 1;
        fs->onTriggerEnter(patch(c.tag));
        EXPECT_TRUE(closed()) << c.tag << " " << c.closingPatch;
        EXPECT_TRUE(held()) << c.tag;
        EXPECT_FALSE(named("RC_Cam").activeSelf());
        EXPECT_TRUE(engine.findByName("Checker")->activeSelf());
    }
}

TEST_F(FarmingTest, AClosedFieldPaysAndWinsThreeSecondsLater) {
    store->setInt("Cash", 100);
    for (int i = 0; i < 71; ++i)
        fs->onTriggerEnter(patch("Hall"));
    // The wait is 180 frames. At 179 the cash is still 100, and one frame later it is 600, a
    // payment of 500.
    frames(179);
    EXPECT_EQ(store->getInt("Cash"), 100);
    EXPECT_FALSE(named("WinPanel").activeSelf());
    frames(1);
    EXPECT_EQ(store->getInt("Cash"), 600);
    EXPECT_TRUE(named("WinPanel").activeSelf());
    EXPECT_EQ(store->getInt("LevelUnlocked21"), 1);
    frames(30);
    EXPECT_FALSE(closed()) << "the finishing camera goes half a second after the win";
}

TEST_F(FarmingTest, TheFourthTrolleyLoadWinsSevenSecondsLater) {
    for (int i = 0; i < 4; ++i)
        fs->onTriggerEnter(patch("Collect"));
    EXPECT_FALSE(held()) << "still drivable";
    // Two waits follow each other: 180 frames until the tractor is held, then 240 until the win,
    // which makes seven seconds from the fourth load.
    frames(179);
    EXPECT_FALSE(held());
    frames(1);
    EXPECT_TRUE(held());
    EXPECT_TRUE(closed());
    frames(239);
    EXPECT_FALSE(named("WinPanel").activeSelf());
    frames(1);
    EXPECT_TRUE(named("WinPanel").activeSelf());
}

TEST_F(FarmingTest, ADoneFieldWinsAndPaysOnceEvenAsTimeRunsOut) {
    constexpr int top = std::numeric_limits<int>::max();
    struct Case {
        const char* tag;
        int patches; // past the one that finishes the field
        int cashBefore, cashAfter;
    };
    // 73 patches are two more than "Hall" needs and 5 are one more than "Collect" needs, yet both
    // pay 500 once. In the last case only 100 fits below the largest int, so the balance stops
    // there instead of wrapping round.
    for (Case c : {Case{"Hall", 73, 100, 600}, Case{"Collect", 5, 100, 600},
                   Case{"Collect", 4, top - 100, top}}) {
        SetUp();
        store->setInt("Cash", c.cashBefore);
        GameManager& gm = *GameManager::instance;
        gm.GameManger_Function("GotIt");
        gm.m_leftTime = 1.0f; // runs out inside the win sequence
        for (int i = 0; i < c.patches; ++i)
            fs->onTriggerEnter(patch(c.tag));
        // Eight seconds outlast the longer of the two sequences, the seven seconds of "Collect".
        frames(480);
        EXPECT_TRUE(named("WinPanel").activeSelf()) << c.tag;
        EXPECT_FALSE(named("FailedPanel").activeSelf()) << c.tag;
        EXPECT_EQ(store->getInt("Cash"), c.cashAfter) << c.tag << " " << c.patches;
    }
}

TEST_F(FarmingTest, WaterAndSeedCountOnlyWhileAllowed) {
    for (const char* tag : {"Water", "Seed"}) {
        Object& p = patch(tag);
        fs->onTriggerEnter(p);
        EXPECT_EQ(fs->Perform_Slider->value(), 0.0f) << tag << " while closed";
    }
    fs->Water_Field = true;
    // Both kinds add to the same slider, 1.4 for each patch, so the seed patch below brings it to
    // 2.8.
    fs->onTriggerEnter(patch("Water"));
    EXPECT_NEAR(fs->Perform_Slider->value(), 1.4f, 1e-5f);
    fs->Seed_Field = true;
    fs->onTriggerEnter(patch("Seed"));
    EXPECT_NEAR(fs->Perform_Slider->value(), 2.8f, 1e-5f);
}

TEST_F(FarmingTest, BundlesAndGrassAppearEverySixAndThreePatches) {
    // Each patch lies at its own x, so a copy's position tells which patch produced it.
    for (int i = 1; i <= 12; ++i)
        fs->onTriggerEnter(patch("Collect_Bundle", Vec3(float(i), 0, 0)));
    int bundles = 0;
    Vec3 first(0.0f);
    // Copies carry the template's name, so the template itself has to be left out by identity.
    for (Object* r : engine.scene().roots())
        if (r->name == "BundleTemplate" && r != fs->Bundle.get()) {
            if (!bundles) first = r->position();
            ++bundles;
        }
    EXPECT_EQ(bundles, 2);
    // The sixth patch lies at (6, 0, 0) and the bundle appears 1.5 above it.
    EXPECT_EQ(first, Vec3(6, 1.5f, 0));
    // The counter is back at zero after the twelfth patch, ready for the next group of six.
    EXPECT_EQ(fs->count_collect, 0);

    for (int i = 0; i < 3; ++i)
        fs->onTriggerEnter(patch("Bundle"));
    int grass = 0;
    for (Object* r : engine.scene().roots())
        if (r->name == "GrassTemplate" && r != fs->Cube_Grass.get()) {
            ++grass;
            // Unlike a bundle, the grass appears at Piv, wherever the patch was.
            EXPECT_EQ(r->position(), Vec3(5, 2, 5));
        }
    EXPECT_EQ(grass, 1);
}

} // namespace
