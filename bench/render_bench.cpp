// Drawing speed under a real GL context (Mesa's software GL under a virtual
// X server on a machine without a GPU). Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/furrow_bench --benchmark_filter=Render
// Without one every benchmark here reports an error instead of a time.

#include "app/Autopilot.h"
#include "app/Classes.h"
#include "app/Game.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Model.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/Window.h"
#include "platform/ui/UiSystem.h"
#include "support/ModelParts.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace furrow {
namespace {

using test::modelPart;

std::unique_ptr<Window> openBenchWindow(benchmark::State& state) {
    WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::open(settings, error);
    if (!window) state.SkipWithError(("no window: " + error).c_str());
    return window;
}

// A farm level's worth of props: ground, then 1,000 objects of 3 parts each
// (cones, trees, bales) spread ahead of a driving camera, a sun with shadows.
void buildBusyLevel(Engine& engine) {
    auto scene = std::make_unique<Scene>("Bench");
    Object& sun = scene->create("Sun");
    sun.localRotation = eulerDegrees(Vec3(50, 35, 0));
    sun.add<Sun>();
    Object& camera = scene->create("Camera");
    camera.localPosition = Vec3(0, 6, -12);
    camera.localRotation = eulerDegrees(Vec3(12, 0, 0));
    camera.add<Camera>().farClipPlane = 400.0f;

    Model& ground = scene->create("Ground").add<Model>();
    ModelPart tiles =
        modelPart(Shape::Tiles, Vec3(600, 1, 600), Vec3(0), Vec4(0.49f, 0.78f, 0.31f, 1));
    tiles.tiles = Vec2(150, 150);
    ground.parts.push_back(tiles);
    ground.castShadows = false;

    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 25; ++col) {
            Object& o = scene->create("Prop");
            o.localPosition = Vec3(float(col - 12) * 7.0f, 0.0f, float(row) * 7.0f);
            Model& m = o.add<Model>();
            switch ((row + col) % 3) {
            case 0: // a traffic cone
                m.parts = {modelPart(Shape::Box, Vec3(0.7f, 0.08f, 0.7f), Vec3(0, 0.04f, 0),
                                     Vec4(0.17f, 0.17f, 0.17f, 1)),
                           modelPart(Shape::Cone, Vec3(0.55f, 0.9f, 0.55f), Vec3(0, 0.5f, 0),
                                     Vec4(1, 0.48f, 0.1f, 1)),
                           modelPart(Shape::Cylinder, Vec3(0.4f, 0.14f, 0.4f), Vec3(0, 0.45f, 0),
                                     Vec4(1))};
                break;
            case 1: // a tree
                m.parts = {modelPart(Shape::Cylinder, Vec3(0.5f, 2.4f, 0.5f), Vec3(0, 1.2f, 0),
                                     Vec4(0.54f, 0.35f, 0.21f, 1)),
                           modelPart(Shape::Cone, Vec3(3.2f, 3.4f, 3.2f), Vec3(0, 3.4f, 0),
                                     Vec4(0.25f, 0.6f, 0.23f, 1)),
                           modelPart(Shape::Sphere, Vec3(1.6f), Vec3(0, 5.0f, 0),
                                     Vec4(0.31f, 0.69f, 0.26f, 1))};
                break;
            default: // a hay bale on a pallet with a marker
                m.parts = {modelPart(Shape::Box, Vec3(1.8f, 0.2f, 1.8f), Vec3(0, 0.1f, 0),
                                     Vec4(0.6f, 0.45f, 0.3f, 1)),
                           modelPart(Shape::Cylinder, Vec3(1.6f, 1.5f, 1.6f), Vec3(0, 1.0f, 0),
                                     Vec4(0.91f, 0.77f, 0.36f, 1)),
                           modelPart(Shape::Wedge, Vec3(0.6f), Vec3(0.6f, 2.0f, 0),
                                     Vec4(0.85f, 0.2f, 0.2f, 1))};
            }
        }
    engine.loadSceneNow(std::move(scene));
}

// 40 elements of a driving overlay: panels, texts, icons and buttons.
std::vector<UiDrawItem> overlayOf40(Vec2 size) {
    std::vector<UiDrawItem> items;
    auto shape = [&](std::string_view name, Vec2 min, Vec2 extent, Vec4 color) {
        const auto& names = EnumNames<UiShape>::names;
        UiDrawItem i;
        i.shape = UiShape(std::find(std::begin(names), std::end(names), name) - std::begin(names));
        i.min = min;
        i.max = min + extent;
        i.color = color;
        items.push_back(i);
    };
    auto text = [&](std::string t, Vec2 min, Vec2 extent, float px) {
        UiDrawItem i;
        i.kind = UiDrawItem::Kind::Text;
        i.text = std::move(t);
        i.min = min;
        i.max = min + extent;
        i.fontSize = px;
        i.color = Vec4(1.0f);
        items.push_back(i);
    };
    shape("rounded", Vec2(24, 24), Vec2(380, 150), Vec4(0.12f, 0.27f, 0.19f, 0.9f));
    text("Level 17", Vec2(40, 30), Vec2(340, 50), 40);
    text("Water the whole field", Vec2(40, 80), Vec2(340, 30), 22);
    shape("rounded", Vec2(40, 120), Vec2(340, 24), Vec4(0.05f, 0.14f, 0.1f, 1));
    shape("rounded", Vec2(43, 123), Vec2(334, 18), Vec4(1, 0.82f, 0.23f, 1));
    items.back().fillAmount = 0.6f;
    shape("circle", Vec2(size.x * 0.5f - 110, 20), Vec2(220, 64), Vec4(0, 0, 0, 0.5f));
    text("0 2 : 4 0", Vec2(size.x * 0.5f - 110, 20), Vec2(220, 64), 36);
    const char* icons[] = {"coin",   "star",  "lock", "sound_on", "sound_off",
                           "camera", "pause", "home", "restart",  "settings"};
    for (int i = 0; i < 10; ++i)
        shape(icons[i], Vec2(24.0f + 56.0f * float(i), 190), Vec2(48), Vec4(1, 0.9f, 0.4f, 1));
    for (int i = 0; i < 10; ++i)
        shape("circle", Vec2(size.x - 90.0f, 110.0f + 52.0f * float(i)), Vec2(44),
              Vec4(1, 1, 1, 0.8f));
    const char* controls[] = {"steer_left", "steer_right", "brake", "pedal"};
    for (int i = 0; i < 4; ++i) {
        Vec2 at(32.0f + float(i) * 140.0f + (i >= 2 ? size.x - 600.0f : 0.0f), size.y - 152.0f);
        shape("rounded", at, Vec2(120), Vec4(0, 0, 0, 0.4f));
        shape(controls[i], at + Vec2(24), Vec2(72), Vec4(1));
    }
    while (items.size() < 40)
        text("Coins 1250", Vec2(size.x - 300.0f, 20.0f + 8.0f * float(items.size())), Vec2(200, 30),
             24);
    return items;
}

double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](timeval t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct BenchGame {
    std::unique_ptr<Store> store = openMemoryStore();
    Engine engine{*store};
};

// One frame of the busy level at 1280x720: the goal is 60 frames per second.
void RenderBusyLevel(benchmark::State& state) {
    setLogEcho(false);
    registerClasses();
    std::unique_ptr<Window> window = openBenchWindow(state);
    if (!window) return;
    BenchGame game;
    buildBusyLevel(game.engine);
    Renderer renderer(game.engine, Vec2(1280, 720));
    renderer.setUiSource([](Engine&, Vec2 size) { return overlayOf40(size); });
    for (int i = 0; i < 5; ++i) // the first frames compile the shaders
        game.engine.frame(1.0 / 60.0);
    for (auto _ : state) {
        game.engine.frame(1.0 / 60.0);
        window->present();
        glFinish();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["parts"] = renderer.stats().parts;
    state.counters["drawn"] = renderer.stats().drawnParts;
    state.counters["calls"] = renderer.stats().drawCalls;
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RenderBusyLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// From nothing to the first finished picture: window, GL, programs, fonts,
// the level and one frame. The goal is under half a second.
void RenderStartToFirstFrame(benchmark::State& state) {
    setLogEcho(false);
    registerClasses();
    for (auto _ : state) {
        std::unique_ptr<Window> window = openBenchWindow(state);
        if (!window) return;
        BenchGame game;
        buildBusyLevel(game.engine);
        Renderer renderer(game.engine, Vec2(1280, 720));
        renderer.setUiSource([](Engine&, Vec2 size) { return overlayOf40(size); });
        game.engine.frame(1.0 / 60.0);
        glFinish();
    }
}
BENCHMARK(RenderStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A real level as the player sees it: the game's scene, UI, physics and the
// autopilot driving, drawn at 1280x720. Counters: the median frame and its
// frames per second, and the work the renderer handed to GL in the last one.
void RenderLevel(benchmark::State& state) {
    setLogEcho(false);
    registerClasses();
    std::unique_ptr<Window> window = openBenchWindow(state);
    if (!window) return;
    std::unique_ptr<Store> store = openMemoryStore();
    Content content(findContentDir(Options{}));
    Engine engine(*store,
                  [&](const std::string& n) { return content.loadScene(n, storePicker(*store)); });
    engine.setContentDir(content.dir());
    UiSystem ui(engine);
    PhysicsWorld physics(engine);
    Navigation navigation(engine);
    Autopilot autopilot(engine);
    store->setInt("Levelno", int(state.range(0)));
    engine.loadSceneNow("GamePlay");
    autopilot.setEnabled(true);
    Renderer renderer(engine, Vec2(1280, 720));
    renderer.setUiSource(collectUiDrawList);
    // Past the intro's first cuts and the shader compiles.
    for (int i = 0; i < 120; ++i)
        engine.frame(1.0 / 60.0);
    std::vector<double> frames;
    long shadowRedraws = 0;
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.frame(1.0 / 60.0);
        window->present();
        glFinish();
        shadowRedraws += renderer.stats().shadowRedraws;
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    // The software renderer's threads included: the work a frame takes,
    // which a busy machine does not stretch as it does the wall clock.
    state.counters["cpuMs"] =
        (processCpuMs() - cpuBefore) / double(std::max<std::size_t>(1, frames.size()));
    std::sort(frames.begin(), frames.end());
    const double median = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["medianMs"] = median;
    state.counters["medianFps"] = median > 0.0 ? 1000.0 / median : 0.0;
    state.counters["calls"] = renderer.stats().drawCalls;
    state.counters["drawn"] = renderer.stats().drawnParts;
    state.counters["shadowRedraws"] = double(shadowRedraws);
}
BENCHMARK(RenderLevel)
    ->Arg(10)
    ->Arg(19)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);

} // namespace
} // namespace furrow
