// Engine core costs: building a large scene from data, one frame of a scene
// full of per-frame behaviours, and how the frame grows with the scene.

#include "app/Classes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/ui/Ui.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace furrow;

namespace {

// A per-frame behaviour that does a little work, as a mover or spinner does.
class Spinner : public Component {
  public:
    float speed = 90.0f;
    void update() override {
        object().localRotation *=
            eulerDegrees({0, speed * float(Engine::current().time().deltaTime), 0});
    }
    static void describe(ClassBuilder<Spinner>& c) { c.field("speed", &Spinner::speed); }
};

void registerBenchClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    setLogEcho(false);
    registerClasses();
    Registry::global().add<Spinner>("Spinner");
}

// 50 groups of 99 children each (5,000 objects), every one with a component
// and some with a text, written out as a scene file would be.
std::string generatedScene() {
    nlohmann::json objects = nlohmann::json::array();
    for (int g = 0; g < 50; ++g) {
        nlohmann::json group = {{"name", "Group" + std::to_string(g)},
                                {"position", {g * 10.0, 0.0, 0.0}}};
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < 99; ++i) {
            nlohmann::json c = {{"name", "Item" + std::to_string(i)},
                                {"position", {0.0, 0.0, i * 2.0}},
                                {"rotation", {0.0, i * 3.0, 0.0}},
                                {"components", {{{"type", "Spinner"}, {"speed", 45.0 + i}}}}};
            if (i % 10 == 0) c["components"].push_back({{"type", "Text"}, {"text", "label"}});
            children.push_back(c);
        }
        group["children"] = children;
        objects.push_back(group);
    }
    return nlohmann::json{{"objects", objects}}.dump();
}

void BM_LoadScene5000(benchmark::State& state) {
    registerBenchClasses();
    const std::string text = generatedScene();
    Content content("content");
    auto store = openMemoryStore();
    Engine engine(*store);
    for (auto _ : state) {
        engine.loadSceneNow(content.loadSceneText(text, "generated.json", "Generated"));
        benchmark::DoNotOptimize(engine.scene().objectCount());
    }
    state.counters["objects"] = double(engine.scene().objectCount());
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);

void BM_Frame5000Behaviours(benchmark::State& state) {
    registerBenchClasses();
    auto store = openMemoryStore();
    Engine engine(*store);
    Content content("content");
    engine.loadSceneNow(content.loadSceneText(generatedScene(), "generated.json", "Generated"));
    engine.frame(1.0 / 60); // start steps
    for (auto _ : state)
        engine.frame(1.0 / 60);
}
BENCHMARK(BM_Frame5000Behaviours)->Unit(benchmark::kMicrosecond);

// A behaviour that costs next to nothing, so the frame measures the engine.
class Tick : public Component {
  public:
    int ticks = 0;
    void update() override { ++ticks; }
};

// Objects in groups of 100, each with a Tick, beside objects with components
// that have no per-frame step (most scene parts). Counter "per_1000": the
// frame's cost per thousand ticking objects; it stays flat when the frame is
// linear in the scene.
void BM_FrameScaling(benchmark::State& state) {
    registerBenchClasses();
    const int count = int(state.range(0));
    auto store = openMemoryStore();
    Engine engine(*store);
    auto scene = std::make_unique<Scene>("Scaling");
    for (int g = 0; g < count / 100; ++g) {
        Object& group = scene->create("Group" + std::to_string(g));
        for (int i = 0; i < 100; ++i) {
            Object& o = scene->create("Item" + std::to_string(i), &group);
            o.add<Tick>();
            o.add<Text>();
        }
    }
    engine.loadSceneNow(std::move(scene));
    engine.frame(1.0 / 60); // start steps
    for (auto _ : state)
        engine.frame(1.0 / 60);
    // Seconds of a frame per thousand objects.
    state.counters["per_1000"] = benchmark::Counter(
        count * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameScaling)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

} // namespace
