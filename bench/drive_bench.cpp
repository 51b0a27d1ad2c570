// Handling, measured the way a player drives: each vehicle's turn from rest
// with the throttle and full left lock held for 2.5 s and its turning circle
// at walking pace, and how soon the chase camera is back behind tractor 1
// after a quarter turn. The numbers are the counters; the times only say
// what the simulation costs.

#include "app/Classes.h"
#include "app/Game.h"
#include "platform/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/DriveCourse.h"

#include <benchmark/benchmark.h>

using namespace furrow;
using namespace furrow::test;

namespace {

const char* const kVehicles[] = {"tractor1", "tractor2", "tractor3", "truck", "bus"};

struct Course {
    explicit Course(const std::string& prefab)
        : store(openMemoryStore()), content(findContentDir(Options{})), engine(*store),
          physics(engine), drive(engine, content, prefab) {}
    std::unique_ptr<Store> store;
    Content content;
    Engine engine;
    PhysicsWorld physics;
    DriveCourse drive;
};

void quiet() {
    static bool done = false;
    if (done) return;
    done = true;
    setLogEcho(false);
    registerClasses();
}

void BM_Steering(benchmark::State& state) {
    quiet();
    const std::string prefab = kVehicles[state.range(0)];
    state.SetLabel(prefab);
    float turned = 0.0f, circle = 0.0f;
    for (auto _ : state) {
        turned = Course(prefab).drive.turnFromRest(2.5);
        circle = Course(prefab).drive.turningCircle(5.0f);
    }
    state.counters["turn_2_5s_deg"] = turned;
    state.counters["circle_m"] = circle;
}
BENCHMARK(BM_Steering)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CameraSettle(benchmark::State& state) {
    quiet();
    DriveCourse::Settling s;
    for (auto _ : state)
        s = Course("tractor1").drive.settleAfterQuarterTurn();
    state.counters["lag_in_turn_deg"] = s.lagDuringTurn;
    state.counters["lag_after_0_5s_deg"] = s.lagAfterHalf;
    state.counters["settled_s"] = s.settled;
}
BENCHMARK(BM_CameraSettle)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
