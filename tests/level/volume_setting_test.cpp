/*
 * Checks the whole way from a volume slider to the sound output and the settings file. Moving the
 * slider calls ApplyVolume on the VolumeSetting component through the scene's event wiring, and a
 * reloaded scene must take its slider position from the saved value.
 */
#include "level/VolumeSetting.h"
#include "platform/Content.h"
#include "platform/Settings.h"
#include "platform/audio/AudioControl.h"
#include "platform/ui/Ui.h"
#include "support/Probe.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class VolumeSettingTest : public ::testing::Test, public EngineFixture {
  protected:
    // The slider belongs to the scene just loaded, so each call gives a new one.
    Slider& load() {
        engine.loadSceneNow(Content(FURROW_SOURCE_CONTENT)
                                .loadSceneText(R"({"objects": [
            {"name": "Settings", "components": [{"type": "VolumeSetting", "slider": "Volume"}]},
            {"name": "Volume", "components": [{"type": "Slider", "minValue": 0, "maxValue": 100,
              "wholeNumbers": true, "onValueChanged": {"target": "Settings",
              "component": "VolumeSetting", "op": "ApplyVolume"}}]}
        ]})",
                                               "settings.json", "S"));
        frames(1);
        return *engine.scene().find("Volume")->get<Slider>();
    }
};

TEST_F(VolumeSettingTest, TheSliderSetsTheVolumeAndTheSettingsFileKeepsIt) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "settings.json";
    SettingsFile settings(file);
    engine.setSettings(settings);
    Slider& slider = load();
    EXPECT_EQ(slider.value(), 100.0f) << "full volume on a first run";
    EXPECT_EQ(masterVolume(), 1.0f);
    slider.setValue(40.0f);
    // The slider runs from 0 to 100 and the master volume from 0 to 1, so 40 becomes 0.4.
    EXPECT_FLOAT_EQ(masterVolume(), 0.4f);
    // Opens the file afresh, which proves that the value reached the disk.
    EXPECT_EQ(SettingsFile(file).values.masterVolume, 40);

    Slider& again = load(); // the next level
    EXPECT_EQ(again.value(), 40.0f);
    EXPECT_FLOAT_EQ(masterVolume(), 0.4f);
    // The master volume is shared by the whole process, so full volume is restored for later
    // tests.
    setMasterVolume(1.0f);
}

} // namespace
