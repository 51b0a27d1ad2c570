#pragma once
// Numbers read from text the game is given: the command line, scripts and
// object names. Each helper takes the whole text, a leading "+" or "-" and
// nothing else around it, and gives nothing for anything else.

#include <optional>
#include <string_view>

namespace furrow {

// A finite number: "nan", "inf" and values beyond double range give nothing.
std::optional<double> parseNumber(std::string_view text);

// A whole number that fits a long long.
std::optional<long long> parseWhole(std::string_view text);

// A whole number that fits an int.
std::optional<int> parseInt(std::string_view text);

} // namespace furrow
