#pragma once
// The settings panel's sound volume: a slider from 0 to 100 whose value is
// the game's master volume, kept in the settings file between runs.

#include "platform/Describe.h"

namespace furrow {

class Slider;

class VolumeSetting : public Component {
  public:
    Handle<Slider> slider; // ranges 0..100

    void start() override;
    // Bound to the slider's onValueChanged.
    void ApplyVolume();

    static void describe(ClassBuilder<VolumeSetting>& c);
};

} // namespace furrow
