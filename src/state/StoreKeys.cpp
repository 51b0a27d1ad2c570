#include "state/StoreKeys.h"

#include <charconv>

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
