#pragma once
// How much a frame may cost. Automatic is Low on a software renderer, where
// every pixel is paid for on the processor, and Medium on a graphics card.
// Low: a 1024-texel shadow map with one filtered lookup a pixel, the cheap
// edge smoothing. Medium: 2048 texels and soft shadow edges. High: 4096.

#include <string_view>

namespace furrow {

enum class RenderQuality { Automatic, Low, Medium, High };

// "low", "medium", "high" or "auto"; false for anything else.
bool renderQualityFromName(std::string_view name, RenderQuality& out);
const char* renderQualityName(RenderQuality quality);

} // namespace furrow
