/*
 * Checks the checkpoint path of a level and the arrow that points at a chosen target. The path
 * tests store a level number, load a small scene in which each level has its own checkpoint group,
 * and step through it with GoToNextCheckPoint. They compare the returned object with the
 * checkpoints that are active. Both components also publish a static handle to one instance, and
 * the tests check who holds it.
 */
#include "platform/Content.h"
#include "state/ArrowPointScript.h"
#include "state/MyPathManager.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class PathTest : public ::testing::Test, public EngineFixture {
  protected:
    // Level groups of 1, 3 and 0 checkpoints; the third level has none.
    void load(int levelno) {
        // This must come before the load: the path picks its group while the scene is created, and
        // the tests read the result without running a frame.
        store->setInt("Levelno", levelno);
        engine.loadSceneNow(Content(FURROW_SOURCE_CONTENT)
                                .loadSceneText(R"({"objects": [
          {"name": "Path", "components": [{"type": "MyPathManager",
             "CheckPointManage": ["One", "Three", "Empty"]}]},
          {"name": "One", "children": [{"name": "A"}]},
          {"name": "Three", "children": [{"name": "A"}, {"name": "B", "active": false}, {"name": "C"}]},
          {"name": "Empty"}
        ]})",
                                               "path.json", "Path"));
        // Fetched again on each load, because the previous component goes with its scene.
        path = engine.scene().find("Path")->get<MyPathManager>();
    }
    // Which checkpoints of the group are active, as names.
    std::string shown(const char* group) {
        // Joins the names in child order, so "A" means that A alone is shown and an empty result
        // means that none is.
        std::string out;
        for (Object* c : engine.scene().find(group)->children())
            if (c->activeSelf()) out += c->name;
        return out;
    }
    MyPathManager* path = nullptr;
};

TEST_F(PathTest, ACheckpointGroupOfOneStaysOnItsOnlyCheckpoint) {
    load(1);
    EXPECT_EQ(MyPathManager::_instance.get(), path);
    EXPECT_EQ(path->count1, 1);
    EXPECT_EQ(path->count2, 0);
    Object* a = engine.scene().find("One/A");
    EXPECT_EQ(path->Target.get(), a);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(path->GoToNextCheckPoint(), a);
        EXPECT_EQ(shown("One"), "A");
    }
    // Further calls still return the last checkpoint but must not switch it on again.
    a->setActive(false); // a caller may hide the last one itself
    EXPECT_EQ(path->GoToNextCheckPoint(), a);
    EXPECT_EQ(shown("One"), "");
}

TEST_F(PathTest, NCheckpointsAreReachedOneCallAtATimeAndTheLastOneHolds) {
    load(2);
    EXPECT_EQ(path->count1, 3);
    ASSERT_EQ(path->CkManagerChilds.size(), 3u);
    // The scene text leaves C active, so it is the path that has hidden it.
    EXPECT_EQ(shown("Three"), "A") << "only the first is shown after creation";
    EXPECT_EQ(path->GoToNextCheckPoint()->name, "B");
    EXPECT_EQ(shown("Three"), "B");
    EXPECT_EQ(path->GoToNextCheckPoint()->name, "C");
    EXPECT_EQ(shown("Three"), "C");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(path->GoToNextCheckPoint()->name, "C");
        // The count is the index of the current checkpoint, so it stays at 2 for the last of
        // three.
        EXPECT_EQ(path->count, 2);
    }
    engine.scene().find("Three/C")->setActive(false);
    path->GoToNextCheckPoint();
    EXPECT_EQ(shown("Three"), "") << "at the end nothing is shown again";
}

TEST_F(PathTest, ALevelWithoutCheckpointsLeavesAnEmptyPath) {
    // Level 3 has a group without children, level 4 lies past the three groups and 0 before the
    // first. In all three cases the path stays empty and the call returns null.
    for (int levelno : {3, 4, 0}) {
        load(levelno);
        EXPECT_TRUE(path->CkManagerChilds.empty()) << "Levelno " << levelno;
        EXPECT_EQ(path->GoToNextCheckPoint(), nullptr);
        EXPECT_EQ(path->count, 0);
    }
}

TEST_F(PathTest, TheHandleGoesWithItsSceneAndTheNextPathTakesOver) {
    load(1);
    // Valid only until the second load, which replaces the scene; after that the handle must lead
    // to the new path.
    MyPathManager* first = path;
    EXPECT_EQ(MyPathManager::_instance.get(), first);
    load(2);
    EXPECT_EQ(MyPathManager::_instance.get(), path);
    // B is the second checkpoint of level 2's group, which shows that the handle leads to the new
    // path and not to the old group of one.
    EXPECT_EQ(MyPathManager::_instance->GoToNextCheckPoint()->name, "B");
}

class ArrowTest : public ::testing::Test, public EngineFixture {};

TEST_F(ArrowTest, TheArrowFacesItsChosenTargetEveryFrame) {
    Object& a = engine.createObject("A");
    a.localPosition = Vec3(10, 0, 0);
    Object& b = engine.createObject("B");
    b.localPosition = Vec3(0, 0, -10);
    Object& arrowObject = engine.createObject("Arrow");
    arrowObject.localPosition = Vec3(0, 1, 0);
    ArrowPointScript& arrow = arrowObject.add<ArrowPointScript>();
    arrow.Directionpoint = {&a, &b};
    // Selects b, the second entry, so pointing at the first by default would fail.
    arrow.i = 1;
    frames(1);
    EXPECT_EQ(ArrowPointScript::instance.get(), &arrow);
    // The cosine of the angle between the arrow's forward and the direction to the target: 1 means
    // straight at it, and 0.9999 allows a little under one degree.
    auto facing = [&](Object& target) {
        return glm::dot(arrowObject.forward(),
                        glm::normalize(target.position() - arrowObject.position()));
    };
    EXPECT_GT(facing(b), 0.9999f);
    EXPECT_NEAR(arrowObject.right().y, 0.0f, 1e-5f) << "no roll: world up is the hint";

    b.localPosition = Vec3(-10, 1, 0); // moving the target moves where it points
    frames(1);
    EXPECT_GT(facing(b), 0.9999f);

    arrow.i = 5; // no such target: the arrow keeps its heading
    // Compared exactly below, since the rotation must be left untouched and not merely come out
    // close.
    const Quat kept = arrowObject.rotation();
    frames(1);
    EXPECT_EQ(arrowObject.rotation(), kept);

    Object& second = engine.createObject("Second");
    second.add<ArrowPointScript>();
    frames(1);
    EXPECT_EQ(ArrowPointScript::instance.get(), &arrow) << "the first arrow keeps the handle";
}

} // namespace
