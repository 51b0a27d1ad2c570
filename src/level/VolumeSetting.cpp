#include "level/VolumeSetting.h"

#include "platform/Engine.h"
#include "platform/audio/AudioControl.h"
#include "platform/ui/Ui.h"
#include "state/StoreKeys.h"

#include <algorithm>

namespace furrow {

namespace {
int storedPercent() {
    Store& store = Engine::current().store();
    return store.hasKey(keys::Volume) ? std::clamp(store.getInt(keys::Volume), 0, 100) : 100;
}
} // namespace

void VolumeSetting::start() {
    const int percent = storedPercent();
    setMasterVolume(float(percent) / 100.0f);
    if (slider) slider->setValue(float(percent));
}

void VolumeSetting::ApplyVolume() {
    if (!slider) return;
    const int percent = std::clamp(int(slider->value() + 0.5f), 0, 100);
    setMasterVolume(float(percent) / 100.0f);
    Engine::current().store().setInt(keys::Volume, percent);
}

void VolumeSetting::describe(ClassBuilder<VolumeSetting>& c) {
    c.field("slider", &VolumeSetting::slider).op("ApplyVolume", &VolumeSetting::ApplyVolume);
}

} // namespace furrow
