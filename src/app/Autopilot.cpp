#include "app/Autopilot.h"

#include "app/ExitCode.h"
#include "app/Script.h"
#include "level/GameManager.h"
#include "missions/FarmingScript.h"
#include "missions/Tractor_control.h"
#include "platform/Input.h"
#include "platform/Parse.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Vehicle.h"
#include "platform/physics/VehicleDriver.h"
#include "platform/ui/Ui.h"
#include "props/BusMoveForwardPlayer.h"
#include "state/LevelCatalogue.h"
#include "state/MyPathManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace furrow {

namespace {

constexpr double kStuckSeconds = 1.5;   // pressing on without moving before it backs away
constexpr double kBackingSeconds = 2.0; // how long it backs away

bool shown(const Handle<Object>& o) {
    return o && o->activeInHierarchy();
}

// A patch of a field that still counts when driven over.
bool workable(const Object& o) {
    if (!o.activeInHierarchy() || o.destroyPending()) return false;
    const auto& kinds = farmWork::tags;
    if (std::find(kinds.begin(), kinds.end(), o.tag) == kinds.end()) return false;
    const Collider* volume = o.get<Collider>();
    return volume && volume->enabled();
}

// A volume the route passes through, as against a post to touch.
bool passable(const Object& o) {
    const Collider* volume = o.get<Collider>();
    return volume && volume->isTrigger;
}

// Where the route ends: a finish line, or the line where the level takes
// over and drives the vehicle to its scripted ending.
Object* routeEnd(Engine& engine) {
    for (const char* tag : {"Finish", "Bus", "BusTruck"})
        if (Object* end = engine.findWithTag(tag)) return end;
    return nullptr;
}

// How tightly a vehicle can turn at walking pace: the radius of its circle.
float turningRadius(const Object& vehicle, float axles) {
    const Vehicle* car = vehicle.get<Vehicle>();
    return axles / std::tan(glm::radians(car ? car->maxSteerAngle : 35.0f));
}

// Whether a point (in the vehicle's own axes) lies inside one of its two
// turning circles: no steering reaches it without first making room.
bool insideTurn(Vec3 local, float radius) {
    const float side = std::abs(local.x);
    return side > 1e-3f && (local.x * local.x + local.z * local.z) / (2.0f * side) < radius;
}

} // namespace

Autopilot::Autopilot(Engine& engine) : engine_(engine) {
    engine_.addSystem(*this);
}

Autopilot::~Autopilot() {
    engine_.removeSystem(*this);
}

void Autopilot::setEnabled(bool on) {
    if (enabled_ && !on) release();
    enabled_ = on;
}

void Autopilot::sceneLoaded(Scene&) {
    outcome_.reset();
    why_.clear();
    playTime_ = engine_.time().gameTime;
    sceneRealTime_ = engine_.time().realTime;
    decidedAt_ = 0.0;
    cones_ = 0;
    routeStart_.reset();
    setAside_.clear();
    pushingSince_ = 0.0;
    backUntil_ = -1.0;
}

std::string Autopilot::resultLine() const {
    if (!outcome_) return "undecided";
    if (!*outcome_) return "failed: " + why_;
    char line[96];
    std::snprintf(line, sizeof line, "won in %.1f s, %d cone%s", decidedAt_, cones_,
                  cones_ == 1 ? "" : "s");
    return line;
}

void Autopilot::decide(bool won, std::string why) {
    outcome_ = won;
    why_ = std::move(why);
    decidedAt_ = engine_.time().gameTime - playTime_;
    cones_ = Tractor_control::_ins ? Tractor_control::_ins->count : 0;
    release();
    if (quitWhenDecided_) engine_.quit(won ? kExitDone : kExitFailed);
}

void Autopilot::release() {
    Input& input = engine_.input();
    input.setAxis(axes::Throttle, 0.0f);
    input.setAxis(axes::Steer, 0.0f);
    input.setAxis(axes::Brake, 0.0f);
}

void Autopilot::frameBegin() {
    if (!enabled_ || outcome_) return;
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    if (shown(gm->WinPanel)) return decide(true, "");
    if (shown(gm->FailedPanel)) {
        const Tractor_control* tc = Tractor_control::_ins.get();
        if (tc && tc->count > Tractor_control::coneLimit) return decide(false, "five cones hit");
        if (!(gm->m_leftTime > 0.0f)) return decide(false, "the time ran out");
        return decide(false, "a hazard ended the level");
    }
    // A level it cannot play (a farming level's work) must still end the run.
    if (engine_.time().realTime - sceneRealTime_ > giveUpAfter)
        return decide(false, "no outcome after " + std::to_string(int(giveUpAfter)) + " s");
    // A farming level opens on its instructions: read, then "Got it".
    if (shown(gm->messages)) {
        std::vector<Button*> buttons;
        gm->messages->getAllInChildren(buttons);
        for (Button* b : buttons)
            if (b->object().name == "GotIt" && b->respondsToTouch()) b->press();
    }
    if (shown(gm->Eng_Btn))
        if (Button* engineButton = gm->Eng_Btn->get<Button>()) engineButton->press();
    // The water tank's spray is switched on by hand once the tank is on.
    if (shown(gm->Water_Btn))
        if (Button* water = gm->Water_Btn->get<Button>()) water->press();

    Object* vehicle = engine_.findWithTag("Player");
    if (!vehicle) return release();
    if (!routeStart_) routeStart_ = vehicle->position();
    // A scripted ending drives the vehicle now: hands off.
    if (const BusMoveForwardPlayer* scripted = vehicle->get<BusMoveForwardPlayer>();
        scripted && scripted->enabled())
        return release();

    // The route as a player reads it: from the start through every checkpoint
    // of the path to the finish. The leg in play ends at the shown checkpoint.
    std::vector<Object*> route;
    std::size_t leg = 0;
    if (MyPathManager* path = MyPathManager::_instance.get()) {
        for (const Handle<Object>& checkpoint : path->CkManagerChilds)
            if (checkpoint) route.push_back(checkpoint.get());
        if (shown(path->Target)) leg = std::size_t(path->count) + 1;
    }
    // On a farming level the path leads to the equipment and the field; at
    // its last checkpoint the work starts: patch after patch.
    const MyPathManager* path = MyPathManager::_instance.get();
    const bool atLastCheckpoint = path && path->count >= path->count1 - 1;
    if (levels::isFarmingIndex(gm->levelno) && atLastCheckpoint) {
        const float span = axleSpan(*vehicle);
        Object* patch =
            nextPatch(*vehicle, turningRadius(*vehicle, span > 0.0f ? span : wheelBase));
        if (!patch) return release();
        return drive(*vehicle, vehicle->position(), *patch, nullptr);
    }
    Object* finish = routeEnd(engine_);
    if (finish) route.push_back(finish);
    if (leg == 0) leg = route.size();
    if (!finish && leg == route.size()) {
        // In the parking area: stand still until the level is decided.
        release();
        return;
    }
    const Vec3 from = leg >= 2 ? route[leg - 2]->position() : *routeStart_;
    Object& target = *route[leg - 1];
    const Object* after = leg < route.size() ? route[leg] : nullptr;
    drive(*vehicle, from, target, after);
}

Object* Autopilot::nextPatch(const Object& vehicle, float radius) {
    const double now = engine_.time().gameTime;
    // A patch it has chased too long is set aside for a while, so that one
    // awkward patch cannot hold the whole field up.
    if (patch_ && workable(*patch_) && now - patchSince_ > patchPatience) {
        setAside_.push_back({patch_, now + patchPatience});
        patch_ = nullptr;
    }
    if (patch_ && workable(*patch_)) return patch_.get();
    std::erase_if(setAside_, [&](const SetAside& s) { return !s.patch || s.until <= now; });
    auto setAside = [&](const Object& o) {
        return std::any_of(setAside_.begin(), setAside_.end(),
                           [&](const SetAside& s) { return s.patch.get() == &o; });
    };
    patch_ = nullptr;
    const Vec3 at = vehicle.position();
    const Quat facing = glm::inverse(vehicle.rotation());
    float best = 0.0f;
    for (Object* root : engine_.scene().roots())
        forEachInTree(*root, [&](Object& o) {
            if (!workable(o) || setAside(o)) return;
            Vec3 to = facing * (o.position() - at);
            to.y = 0.0f;
            const float distance = glm::length(to);
            // Turning costs: a patch behind needs a wide loop, and one inside
            // the turning circle a loop out and back.
            const float turn =
                distance > 0.01f ? std::acos(std::clamp(to.z / distance, -1.0f, 1.0f)) : 0.0f;
            float cost = distance + 6.0f * turn;
            if (insideTurn(to, radius)) cost += 4.0f * radius;
            if (!patch_ || cost < best) {
                patch_ = &o;
                best = cost;
            }
        });
    patchSince_ = now;
    return patch_.get();
}

Vec3 Autopilot::aimPoint(Vec3 at, Vec3 from, const Object& target, const Object* after,
                         float lookAhead) const {
    // Pure pursuit on the leg: the point lookAhead metres past the vehicle's
    // place on it. A gate may be cut towards the next leg; a post must be
    // touched and the finish reached, so those are aimed at directly.
    const Vec3 to = target.position();
    Vec3 leg = to - from;
    leg.y = 0.0f;
    const float length = glm::length(leg);
    if (length < 0.01f) return to;
    const Vec3 along = leg / length;
    const float t = std::clamp(glm::dot(at - from, along), 0.0f, length);
    const float past = t + lookAhead - length;
    if (past <= 0.0f) return from + along * (t + lookAhead);
    if (!after || !passable(target)) return to;
    Vec3 next = after->position() - to;
    next.y = 0.0f;
    const float nextLength = glm::length(next);
    if (nextLength < 0.01f) return to;
    return to + next / nextLength * std::min(past, nextLength);
}

float Autopilot::axleSpan(Object& vehicle) {
    if (wheelsOf_ != &vehicle || wheelsVersion_ != engine_.structureVersion()) {
        wheels_.clear();
        vehicle.getAllInChildren(wheels_);
        wheelsOf_ = &vehicle;
        wheelsVersion_ = engine_.structureVersion();
    }
    if (wheels_.size() < 2) return 0.0f;
    const Quat facing = glm::inverse(vehicle.rotation());
    float front = -1e9f, rear = 1e9f;
    for (Wheel* w : wheels_) {
        const float z = (facing * (w->object().position() - vehicle.position())).z;
        front = std::max(front, z);
        rear = std::min(rear, z);
    }
    return front - rear;
}

void Autopilot::drive(Object& vehicle, Vec3 from, const Object& target, const Object* after) {
    const Vehicle* car = vehicle.get<Vehicle>();
    const float speed = car ? car->speedKmh() : 0.0f;
    const float maxSteer = glm::radians(car ? car->maxSteerAngle : 35.0f);
    const Quat facing = glm::inverse(vehicle.rotation());

    // A long vehicle looks further ahead, or it swings wide out of every bend.
    const float span = axleSpan(vehicle);
    const float axles = span > 0.0f ? span : wheelBase;
    const Vec3 aim = facing * (aimPoint(vehicle.position(), from, target, after,
                                        std::max(lookAhead, 1.6f * axles)) -
                               vehicle.position());
    const float alpha = std::atan2(aim.x, aim.z);
    const float reach = std::max(std::hypot(aim.x, aim.z), 1.0f);
    const float wheelAngle = std::atan(2.0f * axles * std::sin(alpha) / reach);
    float steer = std::clamp(wheelAngle / maxSteer, -1.0f, 1.0f);

    const Vec3 toTarget = facing * (target.position() - vehicle.position());
    const float distance = std::hypot(toTarget.x, toTarget.z);
    float wanted = cruiseKmh * std::clamp(std::cos(alpha), 0.4f, 1.0f);
    if (!after || !passable(target)) wanted = std::min(wanted, std::max(parkKmh, distance * 1.2f));

    float throttle = 0.0f;
    float brake = 0.0f;
    const float error = wanted - speed;
    if (error > 0.0f) {
        throttle = std::clamp(error * 0.25f, 0.0f, 1.0f);
    } else if (error < -2.0f && speed > 1.0f) {
        brake = std::clamp(-error * 0.15f, 0.0f, 1.0f);
    }
    // Pressed against something solid (a fence, a wall) without moving: back
    // away from it with the wheels turned the other way, then try again.
    const double now = engine_.time().gameTime;
    const RigidBody* body = vehicle.get<RigidBody>();
    const VehicleDriver* driver = vehicle.get<VehicleDriver>();
    const bool held = (body && body->isKinematic) || (driver && !driver->inputEnabled);
    if (now < backUntil_) {
        throttle = -0.8f;
        brake = 0.0f;
        steer = -steer;
    } else if (throttle < 0.3f || std::abs(speed) > 1.0f || held) {
        pushingSince_ = now;
    } else if (now - pushingSince_ > kStuckSeconds) {
        backUntil_ = now + kBackingSeconds;
    }
    Input& input = engine_.input();
    input.setAxis(axes::Throttle, throttle);
    input.setAxis(axes::Steer, steer);
    input.setAxis(axes::Brake, brake);
}

void addAutoplayCommand() {
    ScriptRunner::addCommand(
        {"autoplay",
         {1, 1},
         "autoplay needs a number of seconds",
         [](ScriptRunner& runner, const ScriptLine& words) -> std::optional<std::string> {
             const std::optional<double> seconds = parseNumber(words[1]);
             if (!seconds || *seconds <= 0.0 || *seconds > ScriptRunner::kLongestWait)
                 return "autoplay needs a number of seconds above 0 and at most 86400, not " +
                        words[1];
             Autopilot* pilot = runner.engine().system<Autopilot>();
             if (!pilot) return "this run has no autopilot";
             pilot->setEnabled(true);
             for (double t = 0.0; t < *seconds && !pilot->decided(); t += runner.frameTime())
                 if (!runner.runFrames(1)) break;
             pilot->setEnabled(false);
             return std::nullopt;
         }});
}

} // namespace furrow
