/*
 * Feeds keys, axes and on-screen buttons to a driven car and reads back its throttle, steer and
 * brake, packed into one Vec3 so that a single comparison covers them. A test builds the car,
 * loads the scene, sets the input and plays one physics step; the controls are read after that
 * step, since the driver needs a frame to pass the input on.
 */
#include "platform/Registry.h"
#include "platform/physics/Fixture.h"
#include "platform/physics/Vehicle.h"
#include "platform/physics/VehicleDriver.h"

using namespace furrow;
using namespace furrow::test;

namespace {

struct InputCase {
    const char* name;
    std::vector<std::string> keys;
    std::map<std::string, float> axes;
    bool enabled;
    Vec3 controls; // throttle, steer, brake
};

class DriverTest : public PhysicsTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(DriverTest, InputBecomesTheVehiclesControls) {
    const InputCase& c = GetParam();
    Object& car = make("Car", Vec3(0.0f));
    car.add<Vehicle>();
    car.add<VehicleDriver>().inputEnabled = c.enabled;
    load();
    for (const auto& k : c.keys)
        engine.input().setKey(k, true);
    for (const auto& [axis, value] : c.axes)
        engine.input().setAxis(axis, value);
    steps(1);
    const Vehicle& v = *find("Car").get<Vehicle>();
    EXPECT_EQ(Vec3(v.throttle(), v.steer(), v.brake()), c.controls);
}

// Space raises the brake in z, while the Brake axis comes out as negative throttle: a pedal at
// 0.75 gives x = -0.75 and z = 0. A held key together with a full axis must still give 1, not 2.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DriverTest,
    ::testing::Values(
        InputCase{"Up", {"up"}, {}, true, {1, 0, 0}},
        InputCase{"WAndD", {"w", "d"}, {}, true, {1, 1, 0}},
        InputCase{"DownAndLeft", {"down", "left"}, {}, true, {-1, -1, 0}},
        InputCase{"SAndA", {"s", "a"}, {}, true, {-1, -1, 0}},
        InputCase{"Space", {"space"}, {}, true, {0, 0, 1}},
        InputCase{"Axes", {}, {{"Throttle", 0.5f}, {"Steer", -0.25f}}, true, {0.5f, -0.25f, 0}},
        InputCase{"BrakePedal", {}, {{"Brake", 0.75f}}, true, {-0.75f, 0, 0}},
        InputCase{
            "KeyAndAxisClamp", {"up", "right"}, {{"Throttle", 1}, {"Steer", 1}}, true, {1, 1, 0}},
        InputCase{"OppositeKeysCancel", {"left", "right"}, {}, true, {0, 0, 0}},
        InputCase{"Disabled", {"up", "left", "space"}, {{"Throttle", 1}}, false, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A player who moved throttle to K and the handbrake to a pad button drives
// with those, and the keys that were let go no longer do anything.
TEST_F(PhysicsTest, ReboundKeysDriveAndTheOldOnesGoQuiet) {
    Object& car = make("Car", Vec3(0.0f));
    car.add<Vehicle>();
    car.add<VehicleDriver>();
    load();
    Input& input = engine.input();
    // Binding replaces an action's keys instead of adding to them, so "up" and "w" go dead; an
    // action that is not rebound, such as steering, is untouched.
    input.bind(actions::Throttle, {"k"});
    input.bind(actions::Handbrake, {"pad_b"});
    const Vehicle& v = *find("Car").get<Vehicle>();
    // Holds one key for one step and reads the controls before letting go, so no press leaks into
    // the next call.
    auto controls = [&](const std::string& key) {
        input.setKey(key, true);
        steps(1);
        Vec3 c(v.throttle(), v.steer(), v.brake());
        input.setKey(key, false);
        return c;
    };
    EXPECT_EQ(controls("k"), Vec3(1, 0, 0));
    EXPECT_EQ(controls("up"), Vec3(0, 0, 0));
    EXPECT_EQ(controls("w"), Vec3(0, 0, 0));
    EXPECT_EQ(controls("pad_b"), Vec3(0, 0, 1));
    EXPECT_EQ(controls("space"), Vec3(0, 0, 0));
    EXPECT_EQ(controls("a"), Vec3(0, -1, 0)) << "steering keeps its own keys";
}

TEST_F(PhysicsTest, ADisabledDriverLeavesTheVehicleWithNoControls) {
    Object& car = make("Car", Vec3(0.0f));
    car.add<Vehicle>();
    car.add<VehicleDriver>();
    load();
    // The key stays down through both steps, so the fall from 1 to 0 can come from disabling the
    // driver alone.
    engine.input().setKey("up", true);
    steps(1);
    EXPECT_EQ(find("Car").get<Vehicle>()->throttle(), 1.0f);
    find("Car").get<VehicleDriver>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(find("Car").get<Vehicle>()->throttle(), 0.0f);
}

TEST_F(PhysicsTest, OnScreenControlsHoldTheAxesWhilePressed) {
    Object& car = make("Car", Vec3(0.0f));
    car.add<Vehicle>();
    car.add<VehicleDriver>();
    make("Overlay", Vec3(0.0f)).add<DriveControls>();
    load();
    DriveControls& pads = *find("Overlay").get<DriveControls>();
    const Vehicle& v = *find("Car").get<Vehicle>();
    auto controls = [&] {
        steps(1);
        return Vec3(v.throttle(), v.steer(), v.brake());
    };
    ASSERT_TRUE(callOperation(pads, "ThrottleDown"));
    ASSERT_TRUE(callOperation(pads, "LeftDown"));
    EXPECT_EQ(controls(), Vec3(1, -1, 0));
    // Left is still held, so the steering is -1 + 1 = 0.
    callOperation(pads, "RightDown");
    EXPECT_EQ(controls(), Vec3(1, 0, 0)) << "both steering buttons cancel out";
    callOperation(pads, "LeftUp");
    callOperation(pads, "ThrottleUp");
    // Right is the steering button still held, which gives steer 1; the brake pedal gives throttle
    // -1 and leaves the handbrake in z at 0.
    callOperation(pads, "BrakeDown");
    EXPECT_EQ(controls(), Vec3(-1, 1, 0)) << "the brake pedal brakes, then backs up";
    // Right and brake have had no matching Up call, so hiding the overlay must release them
    // itself.
    find("Overlay").setActive(false);
    EXPECT_EQ(controls(), Vec3(0, 0, 0)) << "a hidden overlay lets go";
}

} // namespace
