/*
 * Plays one scripted drive twice, in a newly built engine for each run, and compares the end
 * states as text. Waypoint gates note when the tractor passes; playDriveScript() runs the script,
 * then dumps the tractor, its wheels and those times. The store is built first and the runner
 * last, since later objects are given the earlier ones.
 */
#include "app/Script.h"
#include "platform/Content.h"
#include "platform/Registry.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Fixture.h"
#include "platform/physics/Vehicle.h"

#include <cstdio>

using namespace furrow;
using namespace furrow::test;

namespace {

// A gate on the route: counts the vehicle through and then goes, as the
// game's waypoints do.
class Waypoint : public Component {
  public:
    // Shared by the gates of both runs, so playDriveScript() sets it back to 0 first.
    static int passed;
    double at = -1.0; // game time of the pass
    void onTriggerEnter(Object& other) override {
        if (other.tag != "Player") return;
        ++passed;
        at = Engine::current().time().fixedTime;
        // An inactive gate hears nothing more, so a vehicle with several colliders counts once.
        object().setActive(false);
    }
    static void describe(ClassBuilder<Waypoint>& c) { c.staticField("passed", &Waypoint::passed); }
};
int Waypoint::passed = 0;

const std::string kData = FURROW_SOURCE_CONTENT "/../tests/platform/physics/data";

// %a prints a float's exact binary value in hex, such as 0x1p-1 for 0.5, so a difference in the
// last bit shows in the text.
std::string bits(Vec3 v) {
    char s[96];
    std::snprintf(s, sizeof s, "%a %a %a", v.x, v.y, v.z);
    return s;
}

struct DriveRun {
    int exitCode = -1;
    std::string dump; // every pose and pass, exactly
};

// One whole run in a fresh engine, as `furrow --headless --script` plays it.
DriveRun playDriveScript() {
    // A local static is initialised once, so the second run does not register the classes again.
    static const bool registered = [] {
        registerTestClasses();
        Registry::global().add<Waypoint>("Waypoint");
        return true;
    }();
    (void)registered;
    Waypoint::passed = 0;
    Content content(FURROW_SOURCE_CONTENT);
    auto store = openMemoryStore();
    Engine engine(*store, [&](const std::string& name) {
        return content.loadSceneFile(kData + "/drive-track.json", name);
    });
    PhysicsWorld physics(engine);
    Navigation navigation(engine);
    const double dt = 1.0 / 60.0;
    ScriptRunner runner(engine, dt, [&] {
        engine.frame(dt);
        return true;
    });
    DriveRun run;
    run.exitCode = runner.runFile(kData + "/drive-track.script");
    Object* tractor = engine.scene().find("Tractor");
    if (!tractor) return run;
    const Quat q = tractor->rotation();
    run.dump = "tractor " + bits(tractor->position()) + " " + bits(Vec3(q.x, q.y, q.z)) + "\n";
    for (const Wheel* w : tractor->get<Vehicle>()->wheels())
        run.dump += w->object().name + " " + bits(w->object().position()) + "\n";
    for (Object* gate : engine.scene().find("Gates")->children()) {
        char s[64];
        std::snprintf(s, sizeof s, " %a\n", gate->get<Waypoint>()->at);
        run.dump += gate->name + s;
    }
    return run;
}

TEST(DriveScriptTest, AScriptedDriveThroughAGateRowEndsTheSameToTheLastBit) {
    // Asserted, because two equal dumps of a failed drive would prove nothing.
    const DriveRun first = playDriveScript();
    ASSERT_EQ(first.exitCode, 0) << "the script's own checks hold: every gate passed";
    const DriveRun second = playDriveScript();
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(first.dump, second.dump);
    // -1.0, the time of a gate not passed, prints as -0x1p+0.
    EXPECT_EQ(first.dump.find("-0x1p+0\n"), std::string::npos) << "no gate was missed:\n"
                                                               << first.dump;
}

} // namespace
