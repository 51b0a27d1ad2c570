/*
 * Holds the countdown table and rates a win against it.
 */
#include "state/LevelCatalogue.h"

#include <array>

namespace furrow::levels {

namespace {
// Rows are in level index order. A row left out would still compile and give the last index the
// default 2:00.
constexpr std::array<LevelTime, count> kTimes{{
    {2, 40}, {3, 30}, {4, 10}, {3, 20}, {4, 35}, {5, 30}, {4, 30}, {3, 35},
    {5, 30}, {4, 0},  {3, 8},  {4, 55}, {3, 35}, {5, 20}, {4, 35},          // parking 1..15
    {5, 25}, {4, 45}, {6, 35}, {5, 25}, {5, 45}, {6, 45}, {7, 45}, {8, 45}, // farming 16..23
}};
} // namespace

std::optional<LevelTime> timeOf(int levelIndex) {
    if (levelIndex < 0 || levelIndex >= count) return std::nullopt;
    return kTimes[static_cast<std::size_t>(levelIndex)];
}

int starsFor(int levelIndex, float secondsLeft, int conesHit) {
    const auto time = timeOf(levelIndex);
    const float total = float(time ? time->totalSeconds() : LevelTime{}.totalSeconds());
    int stars = 1;
    if (conesHit <= 1) ++stars;
    // Index 0 has 160 seconds, so 80 left earns this star. An index without a row is measured
    // against 120.
    if (secondsLeft * 2.0f >= total) ++stars;
    return stars;
}

} // namespace furrow::levels
