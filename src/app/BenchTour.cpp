/*
 * Measures the game two ways and prints the figures as tables: a few scenes drawn in a window,
 * then each level played headless by the autopilot. Every stop builds its own store, engine and
 * systems, so no saved progress passes from one to the next, while the content and the window are
 * shared. Both kinds step the engine by a fixed 1/60 s however long a frame really takes. Printing
 * waits until the last stop is done, so a LoadError on the way leaves no half-filled table, just a
 * log line and the bad-content exit code.
 */
#include "app/BenchTour.h"

#include "app/Autopilot.h"
#include "app/ExitCode.h"
#include "app/FrameStats.h"
#include "app/Game.h"
#include "menu/Menu.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/Events.h"
#include "platform/sdl/Window.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiSystem.h"
#include "state/LevelCatalogue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sys/resource.h>
#include <vector>

namespace furrow {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Takes a copy because it sorts. An even count gives the upper of the two middle values: 600
// samples yield v[300], the 301st smallest.
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The game's engine and systems for one stop of the tour, on a fresh store.
struct Stop {
    // The scene loader captures this and reads the store at each load, so a Stop must stay at its
    // address while its engine lives.
    explicit Stop(Content& content)
        : store(openMemoryStore()), engine(
                                        *store,
                                        [&content, this](const std::string& n) {
                                            return content.loadScene(n, storePicker(*store));
                                        },
                                        content.sceneList()) {
        engine.setContentDir(content.dir());
    }
    // Call before loading GamePlay, as both callers do. Menu::levelnum is static and outlives the
    // Stop, unlike the two values in the store.
    void level(int n) {
        store->setInt("Levelno", n);
        store->setInt("Truck_No", 0);
        Menu::levelnum = n;
        autopilot.setEnabled(true);
    }
    // Declaration order matters: the engine is built on *store, and the systems must go before the
    // engine, since the autopilot's destructor removes itself from it.
    std::unique_ptr<Store> store;
    Engine engine;
    UiSystem ui{engine};
    PhysicsWorld physics{engine};
    Navigation navigation{engine};
    Autopilot autopilot{engine};
};

struct Drawn {
    std::string name;
    int frames = 0;
    double medianMs = 0.0, cpuMs = 0.0, drawCalls = 0.0;
};

// Frames of a scene drawn as fast as the machine goes; the first ones, which
// build the GL programs and fill caches, are left out of the figures.
Drawn drawStop(Content& content, Window& window, const std::string& name, int level) {
    constexpr int kWarmUp = 30, kFrames = 600;
    Stop stop(content);
    // Level 0 stands for the menu, which runs with the autopilot off.
    if (level) stop.level(level);
    Renderer renderer(stop.engine, window.pixelSize());
    renderer.setUiSource(collectUiDrawList);
    EventPump pump(window, stop.engine.input());
    stop.engine.loadSceneNow(level ? "GamePlay" : "Menu");
    std::vector<double> wall, cpu, calls;
    for (int i = 0; i < kWarmUp + kFrames; ++i) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = threadCpuSeconds();
        pump.poll();
        stop.engine.frame(1.0 / 60.0);
        window.present();
        // The loop runs 630 frames and skips the first 30, leaving 600 samples in each list.
        if (i < kWarmUp) continue;
        wall.push_back(1e3 * secondsSince(start));
        cpu.push_back(1e3 * (threadCpuSeconds() - cpuStart));
        calls.push_back(renderer.stats().drawCalls);
    }
    // Each median is taken on its own, so the three figures may come from different frames.
    return {name, kFrames, median(wall), median(cpu), median(calls)};
}

struct Headless {
    int level = 0;
    double loadMs = 0.0, played = 0.0, wall = 0.0;
    bool won = false;
};

Headless headlessStop(Content& content, int level) {
    Headless h{level};
    // The clock starts before the Stop is built, so loadMs includes setting up the engine, and
    // wall includes the load.
    const Clock::time_point start = Clock::now();
    Stop stop(content);
    stop.level(level);
    stop.engine.loadSceneNow("GamePlay");
    h.loadMs = 1e3 * secondsSince(start);
    long long frames = 0;
    // At most 36000 frames, 600 s of play, which is below the autopilot's own giveUpAfter of 900.
    // A level still undecided then has won() false and is listed as failed.
    while (!stop.autopilot.decided() && frames < 60LL * 600) {
        stop.engine.frame(1.0 / 60.0);
        ++frames;
    }
    h.wall = secondsSince(start);
    h.played = double(frames) / 60.0;
    h.won = stop.autopilot.won();
    return h;
}

} // namespace

int runBenchTour(const Options& options) {
    setLogEcho(false);
    Content content(findContentDir(options));
    std::vector<Drawn> drawn;
    std::unique_ptr<Window> window;
    if (!options.headless) {
        WindowSettings settings;
        settings.width = options.width;
        settings.height = options.height;
        // With vsync on, present would wait for the display and cap the frame rate being measured.
        settings.vsync = false;
        std::string error;
        window = Window::open(settings, error);
        // Not fatal: the headless levels still run, and the drawn table shows its heading alone.
        if (!window) std::cerr << "furrow: " << error << ": the drawn stops are left out\n";
    }
    try {
        if (window) {
            drawn.push_back(drawStop(content, *window, "menu", 0));
            for (int level : {7, 10, 19})
                drawn.push_back(
                    drawStop(content, *window, "level " + std::to_string(level), level));
        }
        std::vector<Headless> passes;
        for (int level = 1; level <= levels::count; ++level)
            passes.push_back(headlessStop(content, level));

        std::printf("Furrow benchmark tour, %dx%d\n", options.width, options.height);
        std::printf("%-22s %8s %10s %8s %10s %10s\n", "drawn", "frames", "median ms", "fps",
                    "cpu ms", "draw calls");
        for (const Drawn& d : drawn)
            std::printf("%-22s %8d %10.2f %8.1f %10.2f %10.0f\n", d.name.c_str(), d.frames,
                        d.medianMs, d.medianMs > 0 ? 1e3 / d.medianMs : 0.0, d.cpuMs, d.drawCalls);
        std::printf("%-22s %8s %10s %8s %10s %10s\n", "headless", "load ms", "played s", "wall s",
                    "x real", "outcome");
        double played = 0.0, wall = 0.0, slowest = 1e30;
        std::vector<double> loads;
        for (const Headless& h : passes) {
            std::printf("%-22s %8.1f %10.1f %8.3f %10.0f %10s\n",
                        ("level " + std::to_string(h.level)).c_str(), h.loadMs, h.played, h.wall,
                        h.played / h.wall, h.won ? "won" : "failed");
            played += h.played;
            wall += h.wall;
            slowest = std::min(slowest, h.played / h.wall);
            loads.push_back(h.loadMs);
        }
        // The overall speed is total play over total wall time, not the mean of the ratios: 60 s
        // played in 1 s and 60 s in 3 s give 30, not 40.
        std::printf("%-22s %8.1f %10.1f %8.3f %10.0f %10s\n", "all levels", median(loads), played,
                    wall, played / wall, "");
        std::printf("slowest level %.0fx real time; GamePlay load median %.1f ms\n", slowest,
                    median(loads));
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // Linux counts ru_maxrss in kilobytes, so 204800 prints as 200.0 MB. It is the peak of the
        // whole process, drawn stops included.
        std::printf("peak memory %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    } catch (const LoadError& e) {
        logLine(LogLevel::error, std::string("Cannot load the game: ") + e.what());
        return kExitBadContent;
    }
    // Failed levels show in the table only; they do not change the exit code.
    return kExitDone;
}

} // namespace furrow
