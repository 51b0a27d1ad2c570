/*
 * Puts a vehicle prefab on a flat or tilted ground, feeds it throttle, steering and brake input,
 * and checks the motion that results. Tests begin with spawn, which loads the scene, fills in the
 * car and vehicle pointers and lets the springs settle. After that drive and coastToRest set
 * inputs and step frames at 60 per second, and the expectations read position, speed and wheel
 * state in between. Inputs stay as last set, so the order of the calls is part of what a test
 * says.
 */
#include "platform/Content.h"
#include "platform/physics/Fixture.h"
#include "platform/physics/Vehicle.h"

using namespace furrow;
using namespace furrow::test;

namespace {

// A vehicle prefab on a wide flat ground, driven through the input axes as
// a player would.
class VehicleTest : public PhysicsTest {
  protected:
    Content content{FURROW_SOURCE_CONTENT};
    // Both pointers are null until spawn has run, and they refer to objects of the loaded scene,
    // which this fixture does not own.
    Object* car = nullptr;
    Vehicle* vehicle = nullptr;

    // The extra text is pasted right after the car's JSON object, so it must begin with a comma.
    // The ground box is 1 high and centred at -0.5, which puts its top at y = 0 when it is not
    // rotated.
    void spawn(const std::string& prefab, const std::string& extra = "",
               const std::string& groundRotation = "[0, 0, 0]") {
        const std::string text = R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "rotation": )" +
                                 groundRotation + R"(,
             "components": [{"type": "BoxCollider", "size": [1200, 1, 1200]}]},
            {"prefab": "vehicles/)" +
                                 prefab + R"(", "name": "Car"})" + extra + "]}";
        engine.loadSceneNow(content.loadSceneText(text, "drive-test", "Drive"));
        car = engine.scene().find("Car");
        vehicle = car->get<Vehicle>();
        frames(30); // settle on the springs
    }
    // Every call overwrites throttle, steer and brake, so leaving out the last two releases them.
    // The values remain set after the call returns.
    void drive(double seconds, float throttle, float steer = 0.0f, bool brake = false) {
        engine.input().setAxis("Throttle", throttle);
        engine.input().setAxis("Steer", steer);
        engine.input().setKey("space", brake);
        // Rounded, not truncated, so that a product a hair below a whole number does not lose a
        // frame: 0.1 s gives 6 frames and 1.0 / 60.0 gives 1.
        frames(int(std::lround(seconds * 60.0)));
    }
    // Drives on with nothing pressed until the vehicle stands; seconds taken.
    double coastToRest(bool brake, double limit = 20.0) {
        // Steer keeps the value of the last drive. A vehicle that never stops makes the loop end
        // with t at or above the limit, so a caller can detect the timeout by comparing the result
        // with the limit.
        double t = 0.0;
        engine.input().setAxis("Throttle", 0.0f);
        engine.input().setKey("space", brake);
        while (std::abs(vehicle->forwardSpeed()) > 0.01f && t < limit) {
            frames(1);
            t += 1.0 / 60.0;
        }
        return t;
    }
    // In radians: 0 when facing +z, positive towards +x, and wrapping at half a turn.
    float heading() const { return std::atan2(car->forward().x, car->forward().z); }
};

struct Feel {
    const char* prefab;
    float topSpeed;  // km/h it should settle at
    double toNinety; // seconds to 90 % of it, at most
};

class VehicleFeelTest : public VehicleTest, public ::testing::WithParamInterface<Feel> {};

TEST_P(VehicleFeelTest, ReachesItsTopSpeedBrakesToRestAndStaysThere) {
    const Feel feel = GetParam();
    spawn(feel.prefab);
    double reached = -1.0;
    // Stepped one frame at a time for 25 s so that the frame in which 90 % is reached can be
    // noted. For tractor1 that is 27 km/h.
    for (int i = 0; i < 60 * 25; ++i) {
        drive(1.0 / 60.0, 1.0f);
        if (reached < 0 && vehicle->speedKmh() >= 0.9f * feel.topSpeed) reached = i / 60.0;
    }
    EXPECT_NEAR(vehicle->speedKmh(), feel.topSpeed, 0.05f * feel.topSpeed);
    // The value is still -1 when 90 % was never reached, so this line catches that before the
    // upper bound below would let it pass.
    EXPECT_GT(reached, 0.0);
    EXPECT_LE(reached, feel.toNinety);

    // Full brakes: at least 4 m/s² of deceleration, and the vehicle stays put.
    const float v = vehicle->forwardSpeed();
    const Vec3 from = car->position();
    const double stopping = coastToRest(true);
    // Braking steadily at 4 m/s² takes v / 4 seconds and v² / 8 metres. From 30 km/h, about 8.33
    // m/s, the bounds are roughly 2.1 s and 8.7 m.
    EXPECT_LT(stopping, v / 4.0f);
    EXPECT_LT(glm::distance(from, car->position()), v * v / (2.0f * 4.0f));
    drive(1.0, 0.0f, 0.0f, true); // the body rocks on its springs once and settles
    const Vec3 parked = car->position();
    drive(3.0, 0.0f, 0.0f, true);
    EXPECT_LT(glm::distance(parked, car->position()), 0.01f);
    // An up.y of 0.999 allows a tilt of about 2.6 degrees.
    EXPECT_GT(car->up().y, 0.999f);
    EXPECT_EQ(vehicle->groundedWheels(), 4);
}

TEST_P(VehicleFeelTest, ComesToRestWithNothingPressed) {
    spawn(GetParam().prefab);
    drive(8.0, 1.0f);
    EXPECT_LT(coastToRest(false, 30.0), 30.0);
    const Vec3 stood = car->position();
    drive(3.0, 0.0f);
    EXPECT_LT(glm::distance(stood, car->position()), 0.01f);
}

// The kerb is 0.15 high and, turned by 35 degrees, meets the wheels one after another. The bump is
// 0.3 high and covers x from -1.7 to -0.7 and z from 57 to 63.
TEST_P(VehicleFeelTest, StaysUprightOverKerbsAndBumps) {
    // A long kerb at an angle, then a bump under the left wheels only.
    spawn(GetParam().prefab, R"(,
        {"name": "Kerb", "position": [0, 0.075, 30], "rotation": [0, 35, 0],
         "components": [{"type": "BoxCollider", "size": [40, 0.15, 0.3]}]},
        {"name": "Bump", "position": [-1.2, 0.15, 60],
         "components": [{"type": "BoxCollider", "size": [1.0, 0.3, 6]}]})");
    float lowest = 1.0f;
    // The time cap ends the loop for a vehicle that gets stuck, and the position check after it
    // then fails.
    while (car->position().z < 90.0f && engine.time().gameTime < 60.0) {
        drive(1.0 / 60.0, 1.0f);
        lowest = std::min(lowest, car->up().y);
    }
    EXPECT_GT(car->position().z, 90.0f) << "it drove over both";
    // Worst lean of the whole run: 0.95 is about 18 degrees from upright.
    EXPECT_GT(lowest, 0.95f);
    drive(1.0, 1.0f);
    EXPECT_EQ(vehicle->groundedWheels(), 4);
    EXPECT_NEAR(car->position().x, 0.0f, 1.0f) << "and kept its line";
}

// The prefab name becomes the test's suffix, so it must be unique here and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vehicles, VehicleFeelTest,
                         ::testing::Values(Feel{"tractor1", 30.0f, 5.0},
                                           Feel{"tractor2", 36.0f, 5.0},
                                           Feel{"tractor3", 40.0f, 5.0}, Feel{"truck", 60.0f, 12.0},
                                           Feel{"bus", 55.0f, 12.0}),
                         [](const auto& info) { return std::string(info.param.prefab); });

struct Steering {
    float steer;
    float side; // the sign x takes
};

class VehicleSteerTest : public VehicleTest, public ::testing::WithParamInterface<Steering> {};

TEST_P(VehicleSteerTest, TurnsTheWayItIsSteered) {
    spawn("tractor1");
    // Gets the tractor rolling straight first, since a standing vehicle would not turn.
    drive(1.0, 0.5f);
    drive(3.0, 0.5f, GetParam().steer);
    // Multiplying by the side folds both cases into one check: x = -3 with side -1 gives 3. The
    // heading wraps at half a turn, so the steering phase has to stay short.
    EXPECT_GT(car->position().x * GetParam().side, 2.0f);
    EXPECT_GT(heading() * GetParam().side, 0.5f) << "it faces that way, too";
    for (Wheel* w : vehicle->wheels()) {
        if (w->steered) {
            EXPECT_GT(w->steerAngle() * GetParam().side, 0.1f) << w->object().name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, VehicleSteerTest,
                         ::testing::Values(Steering{-1.0f, -1.0f}, Steering{1.0f, 1.0f}));

TEST_F(VehicleTest, SteeringAngleFallsWithSpeed) {
    spawn("tractor1");
    // Reads the current angle of the first steered wheel, in degrees like the vehicle's limits. It
    // is the full lock only while the preceding drive held the steering at 1.
    auto fullLock = [&] {
        for (Wheel* w : vehicle->wheels())
            if (w->steered) return glm::degrees(w->steerAngle());
        return 0.0f;
    };
    drive(1.0, 0.05f, 1.0f);
    EXPECT_NEAR(fullLock(), vehicle->maxSteerAngle, 2.0f) << "at walking pace";
    drive(15.0, 1.0f, 0.0f);
    drive(1.0, 1.0f, 1.0f);
    // The expected angle is interpolated by the speed actually held in the turn, not by the top
    // speed, because the tractor may slow down while turning.
    const float fraction = vehicle->speedKmh() / vehicle->topSpeed;
    EXPECT_NEAR(fullLock(),
                glm::mix(vehicle->maxSteerAngle, vehicle->steerAngleAtTopSpeed, fraction), 2.0f);
    // The interpolation above would also hold if both limits were equal; this demands a real
    // reduction.
    EXPECT_LT(fullLock(), vehicle->maxSteerAngle * 0.75f);
}

TEST_F(VehicleTest, HoldsOnASlopeWithBrakesOrWithNothingPressed) {
    spawn("tractor1", "", "[-10, 0, 0]");
    // Lets the tractor settle on the slope before the reference position is taken.
    drive(2.0, 0.0f);
    Vec3 at = car->position();
    drive(5.0, 0.0f);
    EXPECT_LT(glm::distance(at, car->position()), 0.01f);
    at = car->position();
    drive(5.0, 0.0f, 0.0f, true);
    EXPECT_LT(glm::distance(at, car->position()), 0.01f);
    drive(4.0, 1.0f);
    EXPECT_GT(vehicle->speedKmh(), 5.0f) << "full throttle climbs it";
}

TEST_F(VehicleTest, AKinematicVehicleIsHeldAndPicksUpWhereItWas) {
    spawn("tractor1");
    drive(5.0, 1.0f);
    RigidBody& body = *car->get<RigidBody>();
    body.isKinematic = true;
    // A few frames let the switch take effect before the pose is recorded, because the comparisons
    // below are exact.
    drive(0.1, 1.0f);
    const Vec3 held = car->position();
    const Quat heldRotation = car->rotation();
    drive(2.0, 1.0f, 1.0f);
    EXPECT_EQ(car->position(), held) << "the engine cannot move it";
    EXPECT_EQ(car->rotation(), heldRotation);
    EXPECT_EQ(vehicle->forwardSpeed(), 0.0f);

    body.isKinematic = false;
    // Two frames are short enough for any speed kept from before the hold to still show.
    drive(1.0 / 60.0 * 2, 0.0f);
    EXPECT_LT(std::abs(vehicle->speedKmh()), 0.5f) << "released from rest";
    EXPECT_LT(glm::distance(car->position(), held), 0.05f);
    drive(3.0, 1.0f);
    EXPECT_GT(vehicle->speedKmh(), 15.0f);
}

TEST_F(VehicleTest, WheelsRollForwardAndShowTheirSteering) {
    spawn("tractor1");
    std::map<std::string, float> before;
    for (Wheel* w : vehicle->wheels())
        before[w->object().name] = w->spinAngle();
    drive(0.5, 0.3f, -1.0f);
    // Asserted, not just expected, because the indices 0 and 2 are read further down.
    ASSERT_EQ(vehicle->wheels().size(), 4u);
    for (Wheel* w : vehicle->wheels()) {
        EXPECT_GT(w->spinAngle(), before[w->object().name]) << w->object().name;
        EXPECT_TRUE(w->grounded());
        // The object carries the pose: its forward axis is the wheel's rolling direction.
        const Vec3 f = glm::inverse(car->rotation()) *
                       (w->object().rotation() * glm::angleAxis(-w->spinAngle(), Vec3(1, 0, 0)) *
                        Vec3(0, 0, 1));
        // With the spin undone and the car's rotation removed, f holds just the steering in the
        // car's own space. An x below -0.2 means more than about 11.5 degrees to the left.
        if (w->steered) {
            EXPECT_LT(f.x, -0.2f) << w->object().name << " points left";
        } else {
            EXPECT_NEAR(f.x, 0.0f, 1e-4f) << w->object().name;
        }
    }
    // The rear wheels are larger: the same ground speed turns them less.
    const auto wheels = vehicle->wheels();
    // Relies on wheels() listing the front pair before the rear pair.
    const auto& front = *wheels[0];
    const auto& rear = *wheels[2];
    EXPECT_LT(rear.spinAngle() - before[rear.object().name],
              front.spinAngle() - before[front.object().name]);
}

TEST_F(VehicleTest, TeleportStopsTheVehicleWithItsWheelsUnderIt) {
    spawn("tractor1");
    std::vector<Vec3> resting;
    for (Wheel* w : vehicle->wheels())
        resting.push_back(car->inverseTransformPoint(w->object().position()));
    drive(4.0, 1.0f, 0.3f);
    // No frame runs between this call and the checks that follow, so the teleport itself has to
    // clear the speed and bring the wheels along.
    teleport(*car, Vec3(50, 0, 50), eulerDegrees(Vec3(0, 90, 0)));
    EXPECT_EQ(vehicle->forwardSpeed(), 0.0f);
    EXPECT_EQ(car->get<RigidBody>()->velocity(), Vec3(0.0f));
    const auto wheels = vehicle->wheels();
    for (std::size_t i = 0; i < wheels.size(); ++i)
        EXPECT_LT(
            glm::distance(car->inverseTransformPoint(wheels[i]->object().position()), resting[i]),
            vehicle->suspensionTravel)
            << "the wheels came along, to within their spring travel";
    drive(1.0, 0.0f);
    EXPECT_LT(glm::distance(car->position(), Vec3(50, 0, 50)), 0.05f);
    EXPECT_NEAR(heading(), glm::radians(90.0f), 0.01f);
}

} // namespace
