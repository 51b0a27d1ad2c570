#pragma once
// The progress store's keys. Every key the game reads or writes is spelled
// here once; the numbered ones are formed by the helpers below so that the
// menu (from a button's name) and a win (from a number) give the same text.

#include <string>
#include <string_view>

namespace furrow::keys {

inline constexpr const char* Levelno = "Levelno";   // level number to play, 1..23
inline constexpr const char* Truck_No = "Truck_No"; // vehicle index to drive, 0..2
inline constexpr const char* Cash = "Cash";         // coin balance
inline constexpr const char* IsNext = "IsNext";     // 1: the menu continues with the next level
inline constexpr const char* Vehicle_No =
    "Vehicle_No"; // first-run marker; only its presence counts
inline constexpr const char* VehicleUnlocked = "VehicleUnlocked"; // tier the balance reached, 1..3
inline constexpr const char* Truckindex = "Truckindex"; // the garage cursor's start; never written
inline constexpr const char* Volume = "Setting.Volume"; // sound volume in percent; missing: 100

// "LevelUnlocked" + the level number: 1 unlocked, 0 locked.
std::string levelUnlocked(int levelNumber);
// The same key from a level button's name, which carries the number's digits.
std::string levelUnlocked(std::string_view buttonName);
// "isVehiclepurchased" + the vehicle number (1..3): 1 owned.
std::string vehiclePurchased(int vehicleNumber);
// "Stars.Level" + the level number: the best win's stars, 1..3; 0 never won.
std::string levelStars(int levelNumber);

// "Played.Level" + the level number: 1 once the level has been started.
std::string levelPlayed(int levelNumber);

} // namespace furrow::keys

namespace furrow {

class Store;

// Adds a payout to the balance under "Cash". The balance stops at the
// largest (or smallest) value the store can hold instead of wrapping round.
void payCoins(Store& store, int coins);

} // namespace furrow
