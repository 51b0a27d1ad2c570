#pragma once
// The autopilot: drives the vehicle in play like a careful player. It starts
// the engine with the engine button, steers for the path's current
// checkpoint and then the finish, and stops in the parking area. It feeds
// the same input axes a gamepad would, so every rule of the level applies.

#include "platform/Engine.h"
#include "platform/Math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace furrow {

class Object;
class Wheel;

class Autopilot : public System {
  public:
    explicit Autopilot(Engine& engine);
    ~Autopilot() override;
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // While on, the autopilot holds the driving axes every frame.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    // Ends the run (Engine::quit, 0 won, 1 failed) once the level is decided.
    void setQuitWhenDecided(bool quit) { quitWhenDecided_ = quit; }

    float cruiseKmh = 15.0f; // speed on the open route
    float parkKmh = 6.0f;    // speed for the last metres to a post or into the parking area
    float lookAhead =
        5.0f; // metres: how far along the route ahead of the vehicle it aims, at least
    float wheelBase = 2.3f;      // metres between the axles, for a vehicle without wheels
    double giveUpAfter = 900.0;  // seconds of frame time in one scene before it gives up
    double patchPatience = 20.0; // seconds of game time it chases one field patch

    // The outcome of the level in play, once decided.
    bool decided() const { return outcome_.has_value(); }
    bool won() const { return outcome_.value_or(false); }
    // "won in 83.2 s, 0 cones" or "failed: ...".
    std::string resultLine() const;

    void frameBegin() override;
    void sceneLoaded(Scene& scene) override;

  private:
    Vec3 aimPoint(Vec3 at, Vec3 from, const Object& target, const Object* after,
                  float lookAhead) const;
    void drive(Object& vehicle, Vec3 from, const Object& target, const Object* after);
    // The field patch to work next: the one kept until it is worked, else
    // the cheapest to reach (near and ahead).
    Object* nextPatch(const Object& vehicle, float turningRadius);
    void release();
    void decide(bool won, std::string why);
    // Metres between the front and rear axles, from the wheels themselves.
    float axleSpan(Object& vehicle);

    Engine& engine_;
    bool enabled_ = false;
    bool quitWhenDecided_ = false;
    double playTime_ = 0.0;      // game time when the level started
    double sceneRealTime_ = 0.0; // frame time when the level started
    std::optional<bool> outcome_;
    std::string why_;
    double decidedAt_ = 0.0;
    int cones_ = 0;
    std::optional<Vec3> routeStart_; // where the vehicle stood when the autopilot took over
    Handle<Object> patch_;           // the field patch it is driving to
    double patchSince_ = 0.0;        // game time it was chosen
    struct SetAside {
        Handle<Object> patch;
        double until = 0.0; // game time
    };
    std::vector<SetAside> setAside_; // patches chased too long, left for later
    // The vehicle's wheels, gathered again only when the structure changes.
    std::vector<Wheel*> wheels_;
    const Object* wheelsOf_ = nullptr;
    std::uint64_t wheelsVersion_ = 0;
    double pushingSince_ = 0.0; // game time since it has pressed on without moving
    double backUntil_ = -1.0;   // game time until which it backs away from an obstacle
};

// Adds the script command "autoplay SECONDS": the autopilot drives until the
// level is decided or that much frame time has passed.
void addAutoplayCommand();

} // namespace furrow
