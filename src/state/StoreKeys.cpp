/*
 * Forms the numbered keys by putting decimal digits after a fixed prefix, and adds payouts to the
 * balance.
 */
#include "state/StoreKeys.h"

#include "platform/Store.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace furrow::keys {

std::string levelUnlocked(int levelNumber) {
    return "LevelUnlocked" + std::to_string(levelNumber);
}

// The name goes in unchanged, so "7" gives the same key as the number 7, while "07" would give
// another.
std::string levelUnlocked(std::string_view buttonName) {
    return "LevelUnlocked" + std::string(buttonName);
}

std::string vehiclePurchased(int vehicleNumber) {
    return "isVehiclepurchased" + std::to_string(vehicleNumber);
}

std::string levelStars(int levelNumber) {
    return "Stars.Level" + std::to_string(levelNumber);
}

std::string levelPlayed(int levelNumber) {
    return "Played.Level" + std::to_string(levelNumber);
}

} // namespace furrow::keys

namespace furrow {

void payCoins(Store& store, int coins) {
    using Limits = std::numeric_limits<std::int32_t>;
    // Added in 64 bits, where two 32-bit values cannot overflow: 2147483647 plus 10 is then
    // clamped back to 2147483647.
    const std::int64_t sum = std::int64_t(store.getInt(keys::Cash)) + coins;
    store.setInt(keys::Cash,
                 std::int32_t(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max())));
}

} // namespace furrow
