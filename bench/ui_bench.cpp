// Per-frame costs of the UI, animation and sound components: laying out and
// listing a busy screen for the renderer, routing a drag through it, stepping
// many animated parts, and the sound system's start-up.

#include "app/Classes.h"
#include "app/Sounds.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>

using namespace furrow;

namespace {

void setUp() {
    setLogEcho(false);
    registerClasses();
}

nlohmann::json rect(const char* anchor, float x, float y, float w, float h) {
    return {{"type", "Rect"}, {"anchor", anchor}, {"offset", {x, y}}, {"size", {w, h}}};
}

// A level page over a HUD: 40 UI objects, 40 draw items (panels, 16 level
// buttons with their numbers, a slider with fill and handle, HUD texts).
std::string busyScreen() {
    nlohmann::json page = {{"name", "Page"},
                           {"components", {{{"type", "Image"}, {"shape", "rounded"}}}}};
    nlohmann::json buttons = nlohmann::json::array();
    for (int i = 0; i < 16; ++i) {
        float x = -330.0f + 220.0f * float(i % 4), y = -220.0f + 130.0f * float(i / 4);
        buttons.push_back(
            {{"name", std::to_string(i + 1)},
             {"components",
              {rect("center", x, y, 180, 100),
               {{"type", "Image"}, {"shape", "rounded"}, {"color", "#3a7d44"}},
               {{"type", "Button"}}}},
             {"children",
              {{{"name", "Number"},
                {"components", {{{"type", "Text"}, {"text", std::to_string(i + 1)}}}}}}}});
    }
    page["children"] = buttons;
    nlohmann::json slider = {
        {"name", "Progress"},
        {"components",
         {rect("top", 0, 40, 600, 30),
          {{"type", "Image"}, {"color", "#00000080"}},
          {{"type", "Slider"}, {"fillRect", "./Fill"}, {"handleRect", "./Handle"}}}},
        {"children",
         {{{"name", "Fill"}, {"components", {{{"type", "Image"}, {"color", "#f2c84b"}}}}},
          {{"name", "Handle"},
           {"components",
            {rect("center", 0, 0, 30, 40), {{"type", "Image"}, {"shape", "circle"}}}}}}}};
    nlohmann::json hud = {
        {"name", "Hud"},
        {"components", {{{"type", "Canvas"}, {"sortOrder", 1}}}},
        {"children",
         {slider,
          {{"name", "Timer"},
           {"components",
            {rect("top-left", 120, 40, 200, 50), {{"type", "Text"}, {"text", "0 2 : 3 9"}}}}},
          {{"name", "Cones"},
           {"components",
            {rect("top-left", 120, 100, 200, 50), {{"type", "Text"}, {"text", "1/5"}}}}},
          {{"name", "Pause"},
           {"components",
            {rect("top-right", -60, 60, 80, 80),
             {{"type", "Image"}, {"shape", "pause"}},
             {{"type", "Button"}}}}}}}};
    nlohmann::json menu = {
        {"name", "Menu"},
        {"components", {{{"type", "Canvas"}}}},
        {"children", {{{"name", "Back"}, {"components", {{{"type", "Image"}}}}}, page}}};
    return nlohmann::json{{"objects", {menu, hud}}}.dump();
}

struct BusyScreen {
    BusyScreen() : store(openMemoryStore()), engine(*store), ui(engine) {
        setUp();
        engine.addSystem(ui);
        Content content("content");
        engine.loadSceneNow(content.loadSceneText(busyScreen(), "busy.json", "Busy"));
        engine.frame(1.0 / 60);
    }
    ~BusyScreen() { engine.removeSystem(ui); }
    std::unique_ptr<Store> store;
    Engine engine;
    UiSystem ui;
};

void uiDrawList40Elements(benchmark::State& state) {
    BusyScreen s;
    std::size_t items = 0;
    for (auto _ : state) {
        std::vector<UiDrawItem> list = collectUiDrawList(s.engine, Vec2(1280, 720));
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = double(items);
}
BENCHMARK(uiDrawList40Elements)->Unit(benchmark::kMicrosecond);

// The same screen in a level of 5,000 world objects, which layout walks past.
void uiDrawListInABigLevel(benchmark::State& state) {
    BusyScreen s;
    for (int g = 0; g < 50; ++g) {
        Object& group = s.engine.createObject("Group" + std::to_string(g));
        for (int i = 0; i < 99; ++i)
            s.engine.createObject("Item" + std::to_string(i), &group);
    }
    for (auto _ : state) {
        std::vector<UiDrawItem> list = collectUiDrawList(s.engine, Vec2(1280, 720));
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(uiDrawListInABigLevel)->Unit(benchmark::kMicrosecond);

// One frame of the busy screen while a finger drags the slider.
void uiFrameWithADrag(benchmark::State& state) {
    BusyScreen s;
    Input& input = s.engine.input();
    input.pushPointer({PointerEvent::Kind::Press, 1, Vec2(400, 55), Vec2(0.0f)});
    s.engine.frame(1.0 / 60);
    float x = 400.0f;
    for (auto _ : state) {
        x = x > 900.0f ? 400.0f : x + 3.0f;
        input.pushPointer({PointerEvent::Kind::Drag, 1, Vec2(x, 55), Vec2(3, 0)});
        s.engine.frame(1.0 / 60);
    }
}
BENCHMARK(uiFrameWithADrag)->Unit(benchmark::kMicrosecond);

// A field of 300 animated props: each with a lid on a boolean, an arm on a
// float and a pulsing post.
std::string animatedField() {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 300; ++i) {
        nlohmann::json animator = {
            {"type", "Animator"},
            {"bools",
             {{{"name", "Open"}, {"pose", {{{"target", "./Lid"}, {"rotation", {-100, 0, 0}}}}}}}},
            {"floats",
             {{{"name", "HandDown"}, {"to", {{{"target", "./Arm"}, {"rotation", {40, 0, 0}}}}}}}},
            {"motions", {{{"target", "./Post"}, {"mode", "loop"}, {"to", {{"scale", 1.2}}}}}}};
        objects.push_back(
            {{"name", "Prop" + std::to_string(i)},
             {"position", {i * 3.0, 0.0, 0.0}},
             {"components", {animator}},
             {"children", {{{"name", "Lid"}}, {{"name", "Arm"}}, {{"name", "Post"}}}}});
    }
    return nlohmann::json{{"objects", objects}}.dump();
}

void animators300(benchmark::State& state) {
    setUp();
    auto store = openMemoryStore();
    Engine engine(*store);
    Content content("content");
    engine.loadSceneNow(content.loadSceneText(animatedField(), "field.json", "Field"));
    engine.frame(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        // Parameters change now and then, as the game's rules set them.
        if (++frame % 60 == 0)
            for (Object* o : engine.scene().roots()) {
                auto* a = o->get<Animator>();
                a->setBool("Open", !a->getBool("Open"));
                a->setFloat("HandDown", float(frame % 120) / 120.0f);
            }
        engine.frame(1.0 / 60);
    }
}
BENCHMARK(animators300)->Unit(benchmark::kMicrosecond);

// Making the sound system once the game's clips exist (the first engine of a
// run also pays for their synthesis; see synthesiseAllClips).
void audioSystemStart(benchmark::State& state) {
    { AudioSystem first(gameSounds()); }
    for (auto _ : state) {
        AudioSystem audio(gameSounds());
        benchmark::DoNotOptimize(audio.mixer().clipCount());
    }
}
BENCHMARK(audioSystemStart)->Unit(benchmark::kMillisecond);

} // namespace
