#pragma once
// Sound clips: mono samples by name. The engine makes none of its own; the
// game hands its clips to the sound system (see Synth.h for the means).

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

// The clip with this name, or null.
const Clip* findClip(const std::vector<Clip>& clips, std::string_view name);

} // namespace furrow
