// The driving as a player feels it: how tight each vehicle turns and how
// soon the chase camera is back behind the tractor after a bend.

#include "platform/Store.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/DriveCourse.h"
#include "support/Probe.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

struct Registered {
    Registered() { registerTestClasses(); }
};

// A vehicle prefab of the game on open ground, with some scenery maybe.
struct Course : Registered {
    explicit Course(const std::string& prefab, const std::string& scenery = "")
        : store(openMemoryStore()), content(FURROW_SOURCE_CONTENT), engine(*store), physics(engine),
          drive(engine, content, prefab, scenery) {}
    std::unique_ptr<Store> store;
    Content content;
    Engine engine;
    PhysicsWorld physics;
    DriveCourse drive;
};

TEST(Handling, TheChaseCameraIsBackBehindWithinHalfASecondOfAQuarterTurn) {
    const DriveCourse::Settling s = Course("tractor1").drive.settleAfterQuarterTurn();
    EXPECT_LT(s.lagDuringTurn, 15.0f) << "the tractor's side fills the view in the bend";
    EXPECT_LT(s.lagAfterHalf, 5.0f);
    EXPECT_LE(s.settled, 0.5);
}

TEST(Handling, TractorsTurnTightAndTheLongVehiclesWide) {
    struct Case {
        const char* prefab;
        float widestCircle; // metres across at walking pace
    };
    float tractorWidest = 0.0f;
    for (const Case& c : {Case{"tractor1", 7.0f}, Case{"tractor2", 7.0f}, Case{"tractor3", 6.5f}}) {
        const float circle = Course(c.prefab).drive.turningCircle(5.0f);
        EXPECT_LT(circle, c.widestCircle) << c.prefab;
        tractorWidest = std::max(tractorWidest, circle);
    }
    for (const char* prefab : {"truck", "bus"})
        EXPECT_GT(Course(prefab).drive.turningCircle(5.0f), 2.0f * tractorWidest) << prefab;
}

TEST(Handling, AFenceStopsTheTractorAndABaleGivesWay) {
    // Straight ahead of the tractor, which starts facing +z at the origin.
    Course fenced("tractor1", R"({"prefab": "farm/fence", "name": "Fence", "position": [0, 0, 10],
                                   "rotation": [0, 90, 0]},)");
    fenced.drive.hold(4.0, 1.0f, 0.0f);
    EXPECT_LT(fenced.drive.car->position().z, 10.0f) << "through the fence";
    EXPECT_GT(fenced.drive.car->position().z, 5.0f) << "it drove up to it";

    Course baled("tractor1",
                 R"({"prefab": "farm/hay-bale", "name": "Bale", "position": [0, 0, 8]},)");
    const Object& bale = *baled.engine.scene().find("Bale");
    baled.drive.hold(4.0, 1.0f, 0.0f);
    EXPECT_GT(bale.position().z, 10.0f) << "pushed along";
    EXPECT_GT(baled.drive.car->position().z, 8.0f) << "the tractor pushed on";
}

} // namespace
