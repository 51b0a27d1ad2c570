// What tells a player where to go: the guide arrow over the start of every
// driving level.

#include "platform/render/Model.h"
#include "play/PlayFixture.h"
#include "state/ArrowPointScript.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

TEST(LevelGuidance, EveryDrivingLevelHasAnArrowAboveItsStartFacingItsGoal) {
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Play play;
        play.level(level);
        play.run(0.05);
        const std::string root = "Levels/Level" + std::to_string(level);
        Object* arrow = play.engine.scene().find(root + "/GuideArrow");
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(arrow->activeInHierarchy());
        EXPECT_NE(arrow->get<Model>(), nullptr) << "nothing to see";
        const ArrowPointScript* script = arrow->get<ArrowPointScript>();
        ASSERT_NE(script, nullptr);
        ASSERT_LT(std::size_t(script->i), script->Directionpoint.size());
        const Object* goal = script->Directionpoint[std::size_t(script->i)].get();
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->path().rfind(root + "/", 0), 0u) << goal->path() << " is not this level's";

        const Vec3 above = arrow->position() - play.at(root + "/Start").localPosition;
        EXPECT_LT(glm::length(Vec2(above.x, above.z)), 12.0f) << "not over the start";
        EXPECT_GT(above.y, 2.0f) << "not over the start";
        const Vec3 toGoal = glm::normalize(goal->position() - arrow->position());
        EXPECT_GT(glm::dot(arrow->forward(), toGoal), 0.99f);
    }
}
