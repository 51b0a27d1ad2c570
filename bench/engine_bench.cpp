// Engine core costs: building a large scene from data, and one frame of a
// scene full of per-frame behaviours.

#include "app/Classes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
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

} // namespace
