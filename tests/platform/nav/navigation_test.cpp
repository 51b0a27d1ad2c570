/*
 * Builds small walkable fields and checks the navigation mesh and the agents that walk on it. A
 * test places ground, obstacles and an agent, then calls load(), after which the mesh is ready if
 * there was walkable ground. Agents get a destination and move as frames run, while nearestPoint
 * asks the mesh directly. Objects that change after the load are taken in by an explicit
 * rebuild().
 */
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Fixture.h"

using namespace furrow;
using namespace furrow::test;

namespace {

// A 30 x 30 walkable field with a wall across its middle, open at one end.
class NavigationTest : public PhysicsTest {
  protected:
    Navigation navigation{engine};

    // The field reaches from -15 to 15 in x and z with its surface at y 0. The wall is centred at
    // z -3 and 24 long, so it covers z -15 to 9 and leaves a gap from 9 to 15.
    void field() {
        ground(Vec3(30, 1, 30)).get<BoxCollider>()->walkable = true;
        Object& wall = make("Wall", Vec3(0, 1, -3));
        wall.add<BoxCollider>().size = Vec3(1, 2, 24);
    }
    NavAgent& agent(Vec3 at) {
        Object& a = make("Animal", at);
        return a.add<NavAgent>();
    }
};

TEST_F(NavigationTest, AnAgentWalksAroundTheWallToItsDestinationAndStops) {
    field();
    agent(Vec3(-8, 0, -5));
    load();
    ASSERT_TRUE(navigation.built());
    NavAgent& a = *find("Animal").get<NavAgent>();
    ASSERT_TRUE(a.setDestination(Vec3(8, 0, -5)));
    float furthest = -100.0f;
    Vec3 last = find("Animal").position();
    float fastest = 0.0f;
    // Gives the agent at most 20 seconds. The first two frames run in any case, so a path not yet
    // reported does not end the loop early.
    for (int i = 0; i < 60 * 20 && (i < 2 || a.hasPath()); ++i) {
        frames(1);
        furthest = std::max(furthest, find("Animal").position().z);
        fastest = std::max(fastest, glm::length(a.velocity()));
        last = find("Animal").position();
    }
    EXPECT_LT(glm::distance(last, Vec3(8, 0, -5)), a.stoppingDistance + 0.05f);
    EXPECT_GT(furthest, 9.0f) << "it went round the open end of the wall";
    EXPECT_LE(fastest, a.speed + 1e-3f);
    frames(1);
    EXPECT_EQ(a.velocity(), Vec3(0.0f)) << "standing means exactly zero";
    EXPECT_EQ(find("Animal").position(), last);
}

TEST_F(NavigationTest, NearestPointQueriesHonourDistanceAndAreaMask) {
    field();
    load();
    // The distance limit counts height too: the point is 3 m above the ground, within 4 m but not
    // within 2 m. The last argument is a bit mask of areas, where 1 selects walkable ground.
    auto p = navigation.nearestPoint(Vec3(5, 3, 5), 4.0f, 1);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 5.0f, 0.3f);
    EXPECT_NEAR(p->z, 5.0f, 0.3f);
    EXPECT_NEAR(p->y, 0.0f, 0.3f) << "on the ground's surface";
    EXPECT_FALSE(navigation.nearestPoint(Vec3(5, 3, 5), 2.0f, 1)) << "3 m above is beyond 2 m";
    EXPECT_FALSE(navigation.nearestPoint(Vec3(60, 0, 0), 10.0f, 1)) << "outside the mesh";
    EXPECT_FALSE(navigation.nearestPoint(Vec3(5, 0, 5), 4.0f, 0)) << "no area selected";
    EXPECT_FALSE(navigation.nearestPoint(Vec3(5, 0, 5), 4.0f, 2)) << "not the walkable area";

    // On the wall's footprint the nearest walkable point is beside it.
    p = navigation.nearestPoint(Vec3(0, 0, -3), 3.0f, 1);
    ASSERT_TRUE(p);
    // The wall reaches 0.5 from its centre line and the mesh keeps a further agent radius away;
    // 0.2 allows for the mesh's coarseness.
    EXPECT_GT(std::abs(p->x), 0.5f + navigation.settings().agentRadius - 0.2f);
}

TEST_F(NavigationTest, AnUnreachableDestinationLeadsToTheNearestReachablePoint) {
    field();
    Object& island = make("Island", Vec3(40, -0.5f, 0));
    auto& box = island.add<BoxCollider>();
    box.size = Vec3(6, 1, 6);
    box.walkable = true;
    agent(Vec3(10, 0, 0));
    load();
    NavAgent& a = *find("Animal").get<NavAgent>();
    // Shows that the island itself is walkable, so it is the gap from x 15 to 37 that keeps the
    // agent away.
    ASSERT_TRUE(navigation.nearestPoint(Vec3(40, 0, 0), 1.0f)) << "the island is on the mesh";
    a.setDestination(Vec3(40, 0, 0));
    frames(60 * 10);
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.velocity(), Vec3(0.0f));
    // It waits at the field's edge facing the island, kept back from the drop.
    EXPECT_GT(find("Animal").position().x, 13.5f);
    EXPECT_LT(find("Animal").position().x, 15.0f - navigation.settings().agentRadius);
}

// A scene holding every level side by side walks only the one switched on.
TEST_F(NavigationTest, OnlyGroundOfActiveObjectsIsWalked) {
    field();
    Object& level = make("OtherLevel", Vec3(400, 0, 0));
    // The paddock below is active itself; it must be left out because its parent is off.
    level.setActive(false);
    Object& paddock = make("Paddock", Vec3(0, -0.5f, 0), &level);
    auto& grass = paddock.add<BoxCollider>();
    grass.size = Vec3(10, 1, 10);
    grass.walkable = true;
    load();
    EXPECT_TRUE(navigation.nearestPoint(Vec3(0, 0, 10), 1.0f));
    EXPECT_FALSE(navigation.nearestPoint(Vec3(400, 0, 0), 5.0f)) << "a switched-off level";

    find("OtherLevel").setActive(true);
    // Collects the ground again, now with the paddock, whose position is relative to its parent
    // and so lies at x 400.
    navigation.rebuild();
    EXPECT_TRUE(navigation.nearestPoint(Vec3(400, 0, 0), 1.0f));
}

TEST_F(NavigationTest, AgentsStandStillWithoutAMeshOrWithoutGameTime) {
    // No ground is made here, so the load has nothing to build a mesh from and setDestination must
    // refuse.
    agent(Vec3(0, 0, 0));
    load();
    NavAgent& a = *find("Animal").get<NavAgent>();
    EXPECT_FALSE(navigation.built());
    EXPECT_FALSE(a.setDestination(Vec3(5, 0, 0)));

    // Built later from data, then paused.
    ASSERT_TRUE(navigation.build({Vec3(-10, 0, -10), Vec3(-10, 0, 10), Vec3(10, 0, 10),
                                  Vec3(-10, 0, -10), Vec3(10, 0, 10), Vec3(10, 0, -10)}));
    // The six points passed to build are two triangles that form a 20 x 20 square at y 0, so both
    // the agent and its goal lie on it.
    ASSERT_TRUE(a.setDestination(Vec3(5, 0, 0)));
    engine.setTimeScale(0.0);
    frames(60);
    EXPECT_EQ(find("Animal").position(), Vec3(0, 0, 0));
    engine.setTimeScale(1.0);
    // Two seconds are enough for the 5 m; the paused frames before must not have used up the path.
    frames(120);
    EXPECT_NEAR(find("Animal").position().x, 5.0f, a.stoppingDistance + 0.05f);
}

} // namespace
