/*
 * Checks the store key names, the coin payout and the level catalogue as plain function calls,
 * without an engine. Most tests walk a table of cases placed at the edges of a range, and the
 * payout test uses a memory store. Level numbers count from 1 and indices from 0, so level 23 is
 * index 22; note which of the two a function takes.
 */
#include "platform/Store.h"
#include "state/LevelCatalogue.h"
#include "state/StoreKeys.h"

#include <gtest/gtest.h>
#include <limits>

using namespace furrow;

namespace {

TEST(StoreKeysTest, NumberedKeysFromNumbersAndFromButtonNamesAgree) {
    EXPECT_EQ(keys::levelUnlocked(7), "LevelUnlocked7");
    EXPECT_EQ(keys::levelUnlocked(24), "LevelUnlocked24");
    // Both overloads must build the same key, or a value stored through one would not be found
    // through the other.
    EXPECT_EQ(keys::levelUnlocked(std::string_view("16")), keys::levelUnlocked(16));
    EXPECT_EQ(keys::vehiclePurchased(2), "isVehiclepurchased2");
}

TEST(StoreKeysTest, PayoutsStopAtTheEdgesOfTheBalance) {
    constexpr int top = std::numeric_limits<int>::max();
    constexpr int bottom = std::numeric_limits<int>::min();
    struct Case {
        int balance, coins, after;
    };
    std::unique_ptr<Store> store = openMemoryStore();
    // A sum outside the range of int stops at its edge: top - 100 plus 500 would pass the maximum
    // by 400 and gives top. The first and last cases are ordinary sums, the last one crossing
    // zero.
    for (Case c : {Case{40, 100, 140}, Case{top - 500, 500, top}, Case{top - 100, 500, top},
                   Case{top, 1, top}, Case{top, top, top}, Case{bottom + 10, -100, bottom},
                   Case{-50, 500, 450}}) {
        // The cases share one store, so each sets its own balance first.
        store->setInt(keys::Cash, c.balance);
        payCoins(*store, c.coins);
        EXPECT_EQ(store->getInt(keys::Cash), c.after) << c.balance << " + " << c.coins;
    }
}

TEST(LevelCatalogueTest, TimeTableAtItsEdges) {
    struct Case {
        int number, minutes, seconds, total;
    };
    for (Case c :
         {Case{1, 2, 40, 160}, Case{3, 4, 10, 250}, Case{10, 4, 0, 240}, Case{11, 3, 8, 188},
          Case{15, 4, 35, 275}, Case{16, 5, 25, 325}, Case{22, 7, 45, 465}, Case{23, 8, 45, 525}}) {
        std::optional<levels::LevelTime> t = levels::timeOf(levels::indexOf(c.number));
        // An assertion, because the lines below dereference the optional.
        ASSERT_TRUE(t) << "level " << c.number;
        EXPECT_EQ(t->minutes, c.minutes) << "level " << c.number;
        EXPECT_EQ(t->seconds, c.seconds) << "level " << c.number;
        EXPECT_EQ(t->totalSeconds(), c.total) << "level " << c.number;
    }
    // Index 23 is the first past the table, as the last level with a time, 23, has index 22.
    for (int index : {-1, 23, 25, 1000})
        EXPECT_FALSE(levels::timeOf(index)) << "index " << index;
    EXPECT_EQ(levels::LevelTime{}.totalSeconds(), 120) << "what a level outside the table keeps";
}

TEST(LevelCatalogueTest, KindsByIndexTreatTheIndexAsUnsigned) {
    struct Case {
        int index;
        bool parking, farming;
    };
    // Read as unsigned, -1 becomes 4294967295 and lies above both ranges. Parking ends at 14 and
    // farming runs from 15 to 25, further than the time table: index 25 counts as farming although
    // timeOf finds nothing for it.
    for (Case c : {Case{-1, false, false}, Case{0, true, false}, Case{14, true, false},
                   Case{15, false, true}, Case{22, false, true}, Case{25, false, true},
                   Case{26, false, false}, Case{-16, false, false}}) {
        EXPECT_EQ(levels::isParkingIndex(c.index), c.parking) << c.index;
        EXPECT_EQ(levels::isFarmingIndex(c.index), c.farming) << c.index;
    }
}

TEST(LevelCatalogueTest, AfterNextTheMenuStartsTheLevelExceptAfterEachKindsLast) {
    // Level 16 and all levels from 23 up to 30 must give false, as must zero and negative numbers
    // below.
    for (int n = 1; n <= 30; ++n)
        EXPECT_EQ(levels::menuStartsByItself(n), n != 16 && n < 23) << "level " << n;
    EXPECT_FALSE(levels::menuStartsByItself(0));
    EXPECT_FALSE(levels::menuStartsByItself(-5));
}

// Three stars need at least half the time left and no more than one cone: 80 s without cones gives
// 3, 79.9 s gives 2, and 100 s with two cones also gives 2. Missing both, as with 5 s and four
// cones, leaves 1. For level 23 half is 262.5 s, so 263 s is just enough.
TEST(LevelCatalogueTest, StarsForAWinFromConesAndTimeLeft) {
    struct Case {
        int index;
        float left;
        int cones;
        int stars;
    };
    // Level 1 runs 160 s, so half its time is 80 s; level 23 runs 525 s.
    for (Case c :
         {Case{0, 80.0f, 0, 3}, Case{0, 79.9f, 0, 2}, Case{0, 100.0f, 1, 3}, Case{0, 100.0f, 2, 2},
          Case{0, 5.0f, 4, 1}, Case{22, 263.0f, 0, 3}, Case{22, 200.0f, 0, 2}})
        EXPECT_EQ(levels::starsFor(c.index, c.left, c.cones), c.stars)
            << "index " << c.index << ", " << c.left << " s, " << c.cones << " cones";
}

} // namespace
