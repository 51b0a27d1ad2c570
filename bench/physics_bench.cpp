// Physics costs in a level-sized world: a straight lane 600 m long lined
// with 500 static posts and crossed by 300 trigger volumes, with one tractor
// on it. One physics step with the tractor parked, and a whole minute of
// headless driving down the lane (reported as simulated seconds per second).

#include "app/Classes.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Vehicle.h"
#include "platform/physics/VehicleDriver.h"

#include <benchmark/benchmark.h>

using namespace furrow;

namespace {

// Counts what reaches it, as the game's trigger rules would look at tags.
class GateProbe : public Component {
  public:
    int enters = 0;
    void onTriggerEnter(Object&) override { ++enters; }
};

// The lane world with a tractor at its start, set up like the prefab.
std::unique_ptr<Scene> laneWorld() {
    auto scene = std::make_unique<Scene>("Lane");
    Object& ground = scene->create("Ground");
    ground.localPosition = Vec3(0, -0.5f, 290);
    ground.add<BoxCollider>().size = Vec3(60, 1, 640);

    // Posts every 2.4 m along both sides, a box or a cylinder in turn.
    for (int i = 0; i < 500; ++i) {
        Object& post = scene->create("Post" + std::to_string(i));
        post.localPosition = Vec3(i % 2 ? 6.0f : -6.0f, 0.75f, float(i / 2) * 2.4f);
        if (i % 4 < 2)
            post.add<BoxCollider>().size = Vec3(0.4f, 1.5f, 0.4f);
        else
            post.add<CylinderCollider>().radius = 0.25f;
    }
    // Volumes across the lane every 2 m, like checkpoints and field patches.
    for (int i = 0; i < 300; ++i) {
        Object& gate = scene->create("Gate" + std::to_string(i));
        gate.localPosition = Vec3(0, 1.5f, 5.0f + float(i) * 2.0f);
        auto& box = gate.add<BoxCollider>();
        box.size = Vec3(8, 3, 0.5f);
        box.isTrigger = true;
        gate.add<GateProbe>();
    }

    Object& car = scene->create("Tractor");
    car.tag = "Player";
    car.add<RigidBody>();
    auto& body = car.add<BoxCollider>();
    body.size = Vec3(1.8f, 2.5f, 3.6f);
    body.center = Vec3(0, 2.05f, 0.3f);
    auto& v = car.add<Vehicle>();
    v.mass = 3500;
    v.centerOfMass = Vec3(0, 0.75f, -0.2f);
    v.engineForce = 10500;
    v.brakeForce = 21000;
    v.suspensionRestLength = 0.25f;
    v.suspensionTravel = 0.15f;
    v.suspensionStiffness = 35;
    car.add<VehicleDriver>();
    struct Spot {
        const char* name;
        Vec3 at;
        float radius;
        bool front;
    };
    for (const Spot& s : {Spot{"FrontLeft", {-0.95f, 0.55f, 1.6f}, 0.55f, true},
                          Spot{"FrontRight", {0.95f, 0.55f, 1.6f}, 0.55f, true},
                          Spot{"RearLeft", {-1.1f, 0.95f, -0.7f}, 0.95f, false},
                          Spot{"RearRight", {1.1f, 0.95f, -0.7f}, 0.95f, false}}) {
        Object& w = scene->create(s.name, &car);
        w.localPosition = s.at;
        auto& wheel = w.add<Wheel>();
        wheel.radius = s.radius;
        wheel.steered = s.front;
        wheel.driven = !s.front;
    }
    return scene;
}

struct Lane {
    std::unique_ptr<Store> store = openMemoryStore();
    Engine engine{*store};
    PhysicsWorld physics{engine};
    Lane() {
        setLogEcho(false);
        registerClasses();
        engine.loadSceneNow(laneWorld());
        for (int i = 0; i < 100; ++i) // settle on the springs
            engine.frame(Time::fixedStep);
    }
};

void BM_ParkedVehicleStep(benchmark::State& state) {
    Lane lane;
    for (auto _ : state)
        lane.engine.frame(Time::fixedStep); // a frame of exactly one physics step
    state.counters["colliders"] = double(lane.physics.colliderCount());
}
BENCHMARK(BM_ParkedVehicleStep)->Unit(benchmark::kMicrosecond);

void BM_HeadlessDriveMinute(benchmark::State& state) {
    int gates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto lane = std::make_unique<Lane>();
        lane->engine.input().setAxis("Throttle", 1.0f);
        state.ResumeTiming();
        for (int frame = 0; frame < 60 * 60; ++frame) {
            // A gentle weave down the lane.
            lane->engine.input().setAxis("Steer", (frame / 120) % 2 ? 0.08f : -0.08f);
            lane->engine.frame(1.0 / 60.0);
        }
        state.PauseTiming();
        gates = 0;
        for (Object* r : lane->engine.scene().roots())
            if (auto* g = r->get<GateProbe>()) gates += g->enters;
        lane.reset();
        state.ResumeTiming();
    }
    state.counters["gates"] = gates;
    // Simulated seconds per second of wall time.
    state.counters["realtime_x"] =
        benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessDriveMinute)->Unit(benchmark::kMillisecond);

// Building the navigation mesh for a 100 m x 100 m pasture with 60 obstacles
// (trees, troughs) on it, as a farming level's load does.
void BM_NavMeshBuild(benchmark::State& state) {
    setLogEcho(false);
    registerClasses();
    auto store = openMemoryStore();
    Engine engine(*store);
    Navigation navigation(engine);
    auto scene = std::make_unique<Scene>("Pasture");
    Object& ground = scene->create("Ground");
    ground.localPosition = Vec3(0, -0.5f, 0);
    auto& box = ground.add<BoxCollider>();
    box.size = Vec3(100, 1, 100);
    box.walkable = true;
    for (int i = 0; i < 60; ++i) {
        Object& tree = scene->create("Tree" + std::to_string(i));
        tree.localPosition = Vec3(float(i % 8) * 11.0f - 40.0f, 1.0f, float(i / 8) * 11.0f - 40.0f);
        tree.add<CylinderCollider>().radius = 0.6f;
    }
    engine.loadSceneNow(std::move(scene));
    for (auto _ : state)
        navigation.rebuild();
    state.counters["built"] = navigation.built() ? 1 : 0;
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

} // namespace
