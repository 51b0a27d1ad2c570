#include "platform/Parse.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace furrow {

namespace {

// Takes a leading "+" off, which the readers below do not take; false for a
// second sign after it.
bool dropPlus(std::string_view& text) {
    if (!text.starts_with('+')) return true;
    text.remove_prefix(1);
    return !text.starts_with('-');
}

template <class T> std::optional<T> parseText(std::string_view text) {
    if (!dropPlus(text)) return std::nullopt;
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

} // namespace

// Decimal text only: strtod also reads spaces, hex and "inf", and from_chars
// for doubles is missing from the web build's library.
std::optional<double> parseNumber(std::string_view text) {
    if (!dropPlus(text) || text.empty()) return std::nullopt;
    const char first = text.starts_with('-') && text.size() > 1 ? text[1] : text.front();
    if (first != '.' && (first < '0' || first > '9')) return std::nullopt;
    if (text.find_first_of("xXpP") != std::string_view::npos) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> parseWhole(std::string_view text) {
    return parseText<long long>(text);
}

std::optional<int> parseInt(std::string_view text) {
    return parseText<int>(text);
}

} // namespace furrow
