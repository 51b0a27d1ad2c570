#include "level/Recover.h"

#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/physics/RigidBody.h"
#include "state/MyPathManager.h"

namespace furrow {

void Recover::update() {
    if (Engine::current().input().keyPressed("r")) RecoverVehicle();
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
    if (glm::length(toward) < 1e-3f) toward = Vec3(0, 0, 1);
    teleport(*vehicle, at + Vec3(0, lift, 0), lookRotation(toward));
}

void Recover::describe(ClassBuilder<Recover>& c) {
    c.field("lift", &Recover::lift).op("RecoverVehicle", &Recover::RecoverVehicle);
}

} // namespace furrow
