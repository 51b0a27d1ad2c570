/*
 * Runs a real tractor prefab on flat ground under physics and reads its speed from the label, as a
 * player would see it. The vehicle first settles and must read zero, then drives at full throttle.
 */
#include "level/Speedometer.h"
#include "platform/Content.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Ui.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class SpeedometerTest : public ::testing::Test, public EngineFixture {
  protected:
    // Built on the engine of the base class, which exists before the members and is destroyed
    // after them.
    PhysicsWorld physics{engine};
    Content content{FURROW_SOURCE_CONTENT};
};

TEST_F(SpeedometerTest, ShowsTheSpeedOfTheVehicleInPlay) {
    engine.loadSceneNow(content.loadSceneText(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
        {"name": "Tractor", "tag": "Player", "prefab": "vehicles/tractor1", "position": [0, 0.05, 0]},
        {"name": "Label", "components": [{"type": "Text"}]},
        {"name": "Hud", "components": [{"type": "Speedometer", "label": "Label"}]}
    ]})",
                                              "hud.json", "Hud"));
    // Half a second for the tractor to drop the last 0.05 onto the ground and come to rest.
    frames(30);
    EXPECT_EQ(engine.scene().find("Label")->get<Text>()->text, "0 km/h");
    engine.input().setAxis("Throttle", 1.0f);
    // Four seconds at full throttle. The range below is wide because the exact speed depends on
    // the simulation.
    frames(240);
    const std::string shown = engine.scene().find("Label")->get<Text>()->text;
    ASSERT_TRUE(shown.ends_with(" km/h")) << shown;
    // std::stoi reads the leading digits and stops at the space before the unit.
    const int kmh = std::stoi(shown);
    EXPECT_GE(kmh, 15) << shown;
    EXPECT_LE(kmh, 31) << "tractor 1 tops out near 30 km/h";
}

} // namespace
