// Level play: loading the gameplay scene, and driving and farming levels
// played headless by the autopilot, as simulated time against wall time.

#include "app/Autopilot.h"
#include "app/Classes.h"
#include "app/Game.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

using namespace furrow;

namespace {

// The game's own set-up for one level, without a window or sound.
struct LevelRun {
    explicit LevelRun(int level)
        : store(openMemoryStore()), content(findContentDir(Options{})),
          engine(*store, [this](const std::string& n) {
              return content.loadScene(n, storePicker(*store));
          }) {
        store->setInt("Levelno", level);
        engine.setContentDir(content.dir());
    }
    std::unique_ptr<Store> store;
    Content content;
    Engine engine;
    UiSystem ui{engine};
    PhysicsWorld physics{engine};
    Navigation navigation{engine};
    Autopilot autopilot{engine};
};

void quietLog() {
    static bool done = false;
    if (done) return;
    done = true;
    setLogEcho(false);
    registerClasses();
}

void BM_LoadGamePlay(benchmark::State& state) {
    quietLog();
    for (auto _ : state) {
        LevelRun run(10);
        run.engine.loadSceneNow("GamePlay");
        benchmark::DoNotOptimize(run.engine.scene().objectCount());
    }
}
BENCHMARK(BM_LoadGamePlay)->Unit(benchmark::kMillisecond);

// Counter "realtime_x": seconds of play per second of wall time.
void BM_AutopilotLevel(benchmark::State& state) {
    quietLog();
    const int level = int(state.range(0));
    double simulated = 0.0;
    bool won = true;
    for (auto _ : state) {
        LevelRun run(level);
        run.engine.loadSceneNow("GamePlay");
        run.autopilot.setEnabled(true);
        int frames = 0;
        while (!run.autopilot.decided() && frames < 60 * 600) {
            run.engine.frame(1.0 / 60.0);
            ++frames;
        }
        won = won && run.autopilot.won();
        simulated += frames / 60.0;
    }
    state.counters["realtime_x"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["won"] = won ? 1 : 0;
}
BENCHMARK(BM_AutopilotLevel)
    ->Arg(1)
    ->Arg(7)
    ->Arg(10)
    ->Arg(15)
    ->Arg(19)
    ->Unit(benchmark::kMillisecond);

} // namespace
