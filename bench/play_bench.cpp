// Level play: loading the gameplay scene, and driving and farming levels
// played headless by the autopilot, as simulated time against wall time.

#include "app/Autopilot.h"
#include "app/Classes.h"
#include "app/Game.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Font.h"
#include "platform/ui/UiDraw.h"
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

// The texts of level 1's driving screen laid out into glyphs as the renderer
// does every frame: in English (0) and in German (1), where more of them wrap
// and shrink to fit.
void BM_LevelTextLayout(benchmark::State& state) {
    quietLog();
    LevelRun run(1);
    run.engine.loadSceneNow("GamePlay");
    for (int i = 0; i < 120; ++i)
        run.engine.frame(1.0 / 60.0);
    useLanguage(run.content.dir(), state.range(0) ? "de" : "en");
    TextSystem text(defaultFontPath(false), defaultFontPath(true));
    const std::vector<UiDrawItem> items = collectUiDrawList(run.engine, Vec2(1280, 720));
    std::vector<TextQuad> quads;
    for (auto _ : state) {
        quads.clear();
        for (const UiDrawItem& item : items)
            if (item.kind == UiDrawItem::Kind::Text)
                text.layout(item.text, TextStyle{item.fontSize, item.bold, item.align}, item.min,
                            item.max, quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["glyphs"] = double(quads.size());
    setLanguage("en", {});
}
BENCHMARK(BM_LevelTextLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
// Level 2 is the shortest, where the load weighs most; 7 and 12 drive traffic.
BENCHMARK(BM_AutopilotLevel)
    ->Arg(1)
    ->Arg(2)
    ->Arg(7)
    ->Arg(10)
    ->Arg(12)
    ->Arg(15)
    ->Arg(19)
    ->Unit(benchmark::kMillisecond);

} // namespace
