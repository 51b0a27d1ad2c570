#pragma once
// The 23 levels: how they are numbered, which kind each is, and the
// countdown each starts with. The table lives here, not in the scene.

#include <optional>

namespace furrow::levels {

// Level numbers run 1..23 (what the player sees, "Levelno", button names);
// level indexes run 0..22 (the number minus 1, the per-level arrays).
inline constexpr int count = 23;
inline constexpr int lastParkingNumber = 15;  // numbers 1..15 are parking levels
inline constexpr int firstFarmingNumber = 16; // numbers 16..23 are farming levels

constexpr int indexOf(int levelNumber) {
    return levelNumber - 1;
}
constexpr int numberOf(int levelIndex) {
    return levelIndex + 1;
}
// A farming level's place among the farming levels, 0 for the first;
// negative for a parking level.
constexpr int farmingRow(int levelIndex) {
    return levelIndex - indexOf(firstFarmingNumber);
}

// The level controller's range tests, on the index taken as unsigned: a
// negative index is in neither range.
constexpr bool isParkingIndex(int levelIndex) {
    return static_cast<unsigned>(levelIndex) <= 14u;
}
// Reaches past the last level (indexes 23..25 have no level).
constexpr bool isFarmingIndex(int levelIndex) {
    return static_cast<unsigned>(levelIndex) - 15u <= 10u;
}

struct LevelTime {
    int minutes = 2;
    int seconds = 0;
    constexpr int totalSeconds() const { return minutes * 60 + seconds; }
};

// The countdown a level index starts with; empty outside 0..22, where the
// level controller keeps its own 2 minutes 0 seconds.
std::optional<LevelTime> timeOf(int levelIndex);

// Stars for a win, 1 to 3: one for winning, one for hitting no more than a
// cone, one for half or more of the level's time left.
int starsFor(int levelIndex, float secondsLeft, int conesHit);

// After "Next", whether the menu starts level number L by itself (true) or
// opens the garage (false): the garage follows the last level of each kind.
constexpr bool menuStartsByItself(int levelNumber) {
    return levelNumber >= 1 && levelNumber != firstFarmingNumber && levelNumber < count;
}

} // namespace furrow::levels
