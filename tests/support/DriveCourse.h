#pragma once
// A vehicle prefab on wide flat ground with the game's chase camera behind
// it, driven through the input axes as a player would at 60 frames a second,
// and the measures its handling is held to. The engine brings its own
// physics world; tests and benchmarks share these so they measure alike.

#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/physics/FollowCamera.h"
#include "platform/physics/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

namespace furrow::test {

class DriveCourse {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    // extra: more scene objects as JSON, each followed by a comma.
    DriveCourse(Engine& engine, const Content& content, const std::string& prefab,
                const std::string& extra = "")
        : engine_(engine) {
        // The camera as the gameplay scene sets it up.
        const std::string text = R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [1200, 1, 1200]}]},)" +
                                 extra + R"({"prefab": "vehicles/)" + prefab + R"(", "name": "Car"},
            {"name": "Cam", "position": [0, 5, -10], "components": [{"type": "FollowCamera",
             "target": "Car", "distance": 9, "height": 4.2, "lookHeight": 1.6}]}]})";
        engine_.loadSceneNow(content.loadSceneText(text, "drive-course", "Drive"));
        car = engine_.scene().find("Car");
        vehicle = car->get<Vehicle>();
        camera = engine_.scene().find("Cam")->get<FollowCamera>();
        hold(0.5, 0.0f, 0.0f); // settle on the springs
    }

    Object* car = nullptr;
    Vehicle* vehicle = nullptr;
    FollowCamera* camera = nullptr;

    // Radians about the vertical, positive to the right, for any object.
    static float yawOf(const Object& o) {
        const Vec3 f = o.forward();
        return std::atan2(f.x, f.z);
    }
    // Degrees between the camera's view and the vehicle's heading, seen from above.
    float cameraLag() const {
        return std::abs(glm::degrees(
            std::remainder(yawOf(camera->object()) - yawOf(*car), glm::two_pi<float>())));
    }

    // One frame with these controls; returns the vehicle's turn in it, radians.
    float frame(float throttle, float steer) {
        engine_.input().setAxis("Throttle", throttle);
        engine_.input().setAxis("Steer", steer);
        const float before = yawOf(*car);
        engine_.frame(kFrame);
        return std::remainder(yawOf(*car) - before, glm::two_pi<float>());
    }
    // Holds the controls for that long; returns the turn, radians.
    float hold(double seconds, float throttle, float steer) {
        float turned = 0.0f;
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i)
            turned += frame(throttle, steer);
        return turned;
    }

    // From rest, full throttle and full left lock held that long: degrees turned.
    float turnFromRest(double seconds) { return -glm::degrees(hold(seconds, 1.0f, -1.0f)); }

    // Metres across the circle the vehicle drives at full left lock, held at
    // that speed, measured over one whole turn after it has settled into it.
    float turningCircle(float kmh) {
        auto paced = [&] {
            const float throttle = std::clamp((kmh - vehicle->speedKmh()) * 0.5f, 0.0f, 1.0f);
            return frame(throttle, -1.0f);
        };
        for (int i = 0; i < 240; ++i)
            paced();
        Vec3 low = car->position(), high = low;
        float turned = 0.0f;
        for (int i = 0; i < 60 * 120 && turned < glm::two_pi<float>(); ++i) {
            turned -= paced();
            low = glm::min(low, car->position());
            high = glm::max(high, car->position());
        }
        return 0.5f * ((high.x - low.x) + (high.z - low.z));
    }

    struct Settling {
        float lagDuringTurn = 0.0f; // the widest the camera fell behind, degrees
        float lagAfterHalf = 0.0f;  // degrees, half a second after the turn
        double settled = 0.0;       // seconds after the turn until it stays within 10 degrees
    };
    // Up to cruising speed, then left at full lock until the heading has
    // turned 90 degrees, then straight on, all at full throttle.
    Settling settleAfterQuarterTurn() {
        Settling s;
        hold(3.0, 1.0f, 0.0f);
        float turned = 0.0f;
        for (int i = 0; i < 60 * 10 && turned < glm::half_pi<float>(); ++i) {
            turned -= frame(1.0f, -1.0f);
            s.lagDuringTurn = std::max(s.lagDuringTurn, cameraLag());
        }
        for (int i = 1; i <= 120; ++i) {
            frame(1.0f, 0.0f);
            if (i == 30) s.lagAfterHalf = cameraLag();
            if (cameraLag() >= 10.0f) s.settled = i * kFrame;
        }
        return s;
    }

  private:
    Engine& engine_;
};

} // namespace furrow::test
