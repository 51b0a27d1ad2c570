// The animals of the shipped levels: each herd stands on the navigation mesh
// of its paddock, wanders over it, and the tractor's way has no walkable
// ground near it for an animal to reach.

#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "play/PlayFixture.h"
#include "props/FSM.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// Points every two metres along the way a tractor drives: from the start
// past each checkpoint (a truck's or bus's too) to the bay, or across the
// field of a farming level.
std::vector<Vec3> wayOf(Play& play, int level) {
    const std::string root = "Levels/Level" + std::to_string(level);
    std::vector<Vec3> stops{play.at(root + "/Start").localPosition};
    for (Object* checkpoint : play.at(root + "/Site/Checkpoints").children())
        stops.push_back(checkpoint->position());
    std::vector<Vec3> way;
    for (std::size_t i = 1; i < stops.size(); ++i)
        for (float t = 0.0f; t < 1.0f; t += 2.0f / glm::distance(stops[i - 1], stops[i]))
            way.push_back(glm::mix(stops[i - 1], stops[i], t));
    way.push_back(stops.back());
    if (Object* field = play.engine.scene().find(root + "/Site/Field/Area")) {
        const BoxCollider& area = *field->get<BoxCollider>();
        const Vec3 half = area.size * 0.5f;
        // The field as it lies, turned with its object.
        for (float x = -half.x; x <= half.x; x += 2.0f)
            for (float z = -half.z; z <= half.z; z += 2.0f)
                way.push_back(field->transformPoint(area.center + Vec3(x, -area.center.y, z)));
    } else if (Object* finish = play.engine.scene().find(root + "/Site/Parking/Finish")) {
        way.push_back(finish->position());
    }
    return way;
}

} // namespace

TEST(LevelAnimals, HerdsWanderOnTheirPaddocksOffTheTractorsWay) {
    for (int level : {2, 4, 6, 9, 12, 16, 17, 18, 19, 20, 21, 22, 23}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Play play;
        play.level(level);
        ASSERT_TRUE(play.navigation.built());
        for (Vec3 p : wayOf(play, level))
            ASSERT_FALSE(play.navigation.nearestPoint(p, 8.0f)) << "walkable ground by the way";

        std::vector<FSM*> herd;
        play.at("Levels/Level" + std::to_string(level)).getAllInChildren(herd);
        ASSERT_GE(herd.size(), 3u);
        std::vector<Vec3> from;
        for (FSM* animal : herd)
            from.push_back(animal->object().position());
        std::vector<float> furthest(herd.size(), 0.0f);
        for (int second = 0; second < 20; ++second) {
            play.run(1.0);
            for (std::size_t i = 0; i < herd.size(); ++i) {
                const Object& animal = herd[i]->object();
                SCOPED_TRACE(animal.path());
                ASSERT_TRUE(animal.get<NavAgent>()->isOnNavMesh());
                ASSERT_TRUE(play.navigation.nearestPoint(animal.position(), 0.3f));
                furthest[i] = std::max(furthest[i], glm::distance(animal.position(), from[i]));
            }
        }
        for (std::size_t i = 0; i < herd.size(); ++i)
            EXPECT_GT(furthest[i], 1.0f) << herd[i]->object().path() << " never left its spot";
    }
}
