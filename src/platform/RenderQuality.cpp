/*
 * Maps quality levels to their settings names and back through one table, so both directions
 * agree.
 */
#include "platform/RenderQuality.h"

#include <utility>

namespace furrow {

namespace {

constexpr std::pair<const char*, RenderQuality> kNames[] = {{"auto", RenderQuality::Automatic},
                                                            {"low", RenderQuality::Low},
                                                            {"medium", RenderQuality::Medium},
                                                            {"high", RenderQuality::High}};

} // namespace

// Matching is exact and case-sensitive; out is left untouched on failure, so a caller's default
// survives.
bool renderQualityFromName(std::string_view name, RenderQuality& out) {
    for (const auto& [n, q] : kNames)
        if (n == name) {
            out = q;
            return true;
        }
    return false;
}

const char* renderQualityName(RenderQuality quality) {
    for (const auto& [n, q] : kNames)
        if (q == quality) return n;
    // Reached only for a value outside the table.
    return "auto";
}

} // namespace furrow
