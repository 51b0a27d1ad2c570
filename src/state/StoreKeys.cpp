#include "state/StoreKeys.h"

#include "platform/Store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace furrow::keys {

std::string levelUnlocked(int levelNumber) {
    return "LevelUnlocked" + std::to_string(levelNumber);
}

std::string levelUnlocked(std::string_view buttonName) {
    return "LevelUnlocked" + std::string(buttonName);
}

std::string vehiclePurchased(int vehicleNumber) {
    return "isVehiclepurchased" + std::to_string(vehicleNumber);
}

} // namespace furrow::keys

namespace furrow {

void payCoins(Store& store, int coins) {
    using Limits = std::numeric_limits<std::int32_t>;
    const std::int64_t sum = std::int64_t(store.getInt(keys::Cash)) + coins;
    store.setInt(keys::Cash,
                 std::int32_t(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max())));
}

std::optional<int> parseDecimal(std::string_view text) {
    // from_chars takes no "+", which the names may carry.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

} // namespace furrow
