#pragma once
// The game's sounds. Every clip is made by our own code at start-up, so no
// sound file ships with the game: the loops "engine_idle", "engine_work",
// "truck_engine", "bus_engine" and "water_fill", and the one-shots
// "checkpoint", "coin", "cone_hit", "win", "fail", "click", "cow", "sheep"
// and "hen".

#include "platform/audio/Clip.h"

#include <vector>

namespace furrow {

// Makes them; the same clips on every run, as noise comes from fixed seeds.
std::vector<Clip> synthesiseGameSounds();

// Made once, on first use: synthesis takes a noticeable moment, and later
// engines of the same run (tests, scene tools) share the first set.
const std::vector<Clip>& gameSounds();

} // namespace furrow
