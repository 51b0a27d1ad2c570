/*
 * Picks a point on the route and sets the object tagged Player down there. The point is the
 * checkpoint just before the path's count, or else the start marker of the level in play; with
 * neither, nothing moves. If the path has a Target, it gives the heading, and clearSpot() may
 * shift the point towards it.
 */
#include "level/Recover.h"

#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "state/MyPathManager.h"

namespace furrow {

void Recover::update() {
    if (Engine::current().input().actionPressed(actions::Recover)) RecoverVehicle();
}

void Recover::RecoverVehicle() {
    Engine& engine = Engine::current();
    // Not while the game stands still (pause, a failed level).
    if (engine.timeScale() == 0.0) return;
    Object* vehicle = engine.findWithTag("Player");
    if (!vehicle) return;

    Vec3 at(0.0f);
    bool found = false;
    Object* ahead = nullptr;
    if (MyPathManager* path = MyPathManager::_instance.get()) {
        const auto& points = path->CkManagerChilds;
        // With count 3 the point is checkpoint 2; with count 0 the index is -1, which the range
        // check turns down, so the level's start is used.
        const int passed = path->count - 1;
        if (passed >= 0 && std::size_t(passed) < points.size() && points[std::size_t(passed)]) {
            at = points[std::size_t(passed)]->position();
            found = true;
        }
        ahead = path->Target.get();
    }
    if (!found && GameManager::instance) {
        const auto& starts = GameManager::instance->currentPosition;
        const int level = GameManager::instance->levelno;
        if (level >= 0 && std::size_t(level) < starts.size() && starts[std::size_t(level)]) {
            at = starts[std::size_t(level)]->localPosition;
            found = true;
        }
    }
    if (!found) return;

    // Upright, facing the way on; level with the ground whatever the slope.
    Vec3 toward = ahead ? ahead->position() - at : vehicle->forward();
    toward.y = 0.0f;
    // A target straight above or below leaves no horizontal direction to turn to, so the Z axis
    // stands in.
    if (glm::length(toward) < 1e-3f) toward = Vec3(0, 0, 1);
    if (ahead) at = clearSpot(at, ahead->position(), *vehicle);
    teleport(*vehicle, at + Vec3(0, lift, 0), lookRotation(toward));
}

Vec3 Recover::clearSpot(Vec3 at, Vec3 ahead, const Object& vehicle) const {
    const PhysicsWorld* world = PhysicsWorld::find();
    Vec3 way = ahead - at;
    way.y = 0.0f;
    const float length = glm::length(way);
    if (!world || length < 1e-3f) return at;
    way /= length;
    RayFilter filter;
    // Trigger volumes are what the rays look for, so the filter has to let them be hit; the
    // vehicle itself must not block the view of the ground.
    filter.triggers = true;
    filter.ignoreObject = &vehicle;
    // Straight down onto the vehicle's middle and both its ends: the first
    // thing met is the ground, or a volume the vehicle would stand in.
    auto clear = [&](Vec3 spot) {
        // With reach 3 the rays fall 3 behind, at and 3 ahead of the spot, from 10 above it to 10
        // below. A ray that meets nothing counts as clear.
        for (float along : {-reach, 0.0f, reach}) {
            const Vec3 top = spot + way * along + Vec3(0, 10, 0);
            auto hit = world->raycast(top, top - Vec3(0, 20, 0), filter);
            if (hit && hit->collider && hit->collider->isTrigger) return false;
        }
        return true;
    };
    // The front end has to stay short of the next checkpoint: with length 10 and reach 3, steps 0
    // to 6 are tried.
    for (float step = 0.0f; step + reach < length; step += 1.0f)
        if (clear(at + way * step)) return at + way * step;
    return at;
}

void Recover::describe(ClassBuilder<Recover>& c) {
    c.field("lift", &Recover::lift)
        .field("reach", &Recover::reach)
        .op("RecoverVehicle", &Recover::RecoverVehicle);
}

} // namespace furrow
