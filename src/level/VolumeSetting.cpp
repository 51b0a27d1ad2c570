/*
 * Carries one whole percentage between the settings, the slider and the master volume, which is
 * set as a fraction from 0 to 1. start() applies the stored value, ApplyVolume() the slider's.
 */
#include "level/VolumeSetting.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/audio/AudioControl.h"
#include "platform/ui/Ui.h"

#include <algorithm>

namespace furrow {

void VolumeSetting::start() {
    const int percent = std::clamp(Engine::current().settings().values.masterVolume, 0, 100);
    setMasterVolume(float(percent) / 100.0f);
    if (slider) slider->setValue(float(percent));
}

void VolumeSetting::ApplyVolume() {
    if (!slider) return;
    // Adding 0.5 before the cut to int rounds to the nearest percent: 49.6 gives 50.
    const int percent = std::clamp(int(slider->value() + 0.5f), 0, 100);
    setMasterVolume(float(percent) / 100.0f);
    SettingsFile& settings = Engine::current().settings();
    // Moves within the same percent end here, without writing the file.
    if (settings.values.masterVolume == percent) return;
    settings.values.masterVolume = percent;
    std::string error;
    if (!settings.save(error)) logLine(LogLevel::warning, "Settings could not be saved: " + error);
}

void VolumeSetting::describe(ClassBuilder<VolumeSetting>& c) {
    c.field("slider", &VolumeSetting::slider).op("ApplyVolume", &VolumeSetting::ApplyVolume);
}

} // namespace furrow
