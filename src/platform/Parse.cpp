#include "platform/Parse.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace furrow {

namespace {

// from_chars reads "-" but not "+"; a second sign after the "+" stays refused.
template <class T> std::optional<T> parseText(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parseNumber(std::string_view text) {
    std::optional<double> value = parseText<double>(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<long long> parseWhole(std::string_view text) {
    return parseText<long long>(text);
}

std::optional<int> parseInt(std::string_view text) {
    return parseText<int>(text);
}

} // namespace furrow
