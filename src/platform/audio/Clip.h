#pragma once
// Sound clips. Every sound of the game is made by our own code at start-up, so
// no sound file ships with the game.

#include <string>
#include <string_view>
#include <vector>

namespace furrow {

// All clips are mono at this rate; the mixer plays them at it too.
inline constexpr int kClipSampleRate = 48000;

struct Clip {
    std::string name;           // what scene data and game code call it by
    std::vector<float> samples; // mono, kClipSampleRate, peak at most 1
    bool loopable = false;      // the last sample runs on into the first without a click
};

// Makes every clip of the game: the engine loops "engine_idle", "engine_work",
// "truck_engine", "bus_engine" and "water_fill", and the one-shots "checkpoint",
// "coin", "cone_hit", "win", "fail", "click", "cow", "sheep" and "hen".
// The same clips on every run: noise comes from a fixed-seed generator.
std::vector<Clip> synthesiseClips();

// The clip with this name, or null.
const Clip* findClip(const std::vector<Clip>& clips, std::string_view name);

} // namespace furrow
