#include "app/Game.h"

#include "app/Autopilot.h"
#include "app/BenchTour.h"
#include "app/Classes.h"
#include "app/ExitCode.h"
#include "app/FrameStats.h"
#include "app/Script.h"
#include "app/Sounds.h"
#include "app/WindowedGame.h"
#include "menu/Menu.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Fault.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/StopSignal.h"
#include "platform/audio/AudioControl.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdl/Paths.h"
#include "platform/sdl/Window.h"
#include "platform/ui/StoreNotice.h"
#include "platform/ui/UiSystem.h"
#include "state/StoreKeys.h"

#include <iostream>
#include <optional>

namespace furrow {

std::filesystem::path findContentDir(const Options& options) {
    if (options.contentDir) return *options.contentDir;
    // Found beside the binary, so an installed copy and a build tree both run
    // wherever they are put: installed content sits in ../share/furrow, a
    // build tree links its content folder next to the binary.
    std::filesystem::path base = executableDir();
    std::filesystem::path installed =
        (base / ".." / "share" / "furrow" / "content").lexically_normal();
    std::error_code ec;
    if (std::filesystem::exists(installed / "scenes.json", ec)) return installed;
    return base / "content";
}

namespace {

std::unique_ptr<Store> openStore(const Options& options) {
    if (options.storePath && *options.storePath == ":memory:") return openMemoryStore();
    std::filesystem::path path =
        options.storePath ? std::filesystem::path(*options.storePath) : defaultStorePath();
    std::unique_ptr<Store> store = openFileStore(path);
    openLogFile(path.parent_path() / "furrow.log");
    return store;
}

// The final commit, and the run's code turned into kExitProgressLost when it
// did not reach the disk: a run that kept nothing must not pass as success.
int settleStore(Store& store, int code) {
    store.flush();
    if (!store.hasUnsavedWrites()) return code;
    logLine(LogLevel::error, "Progress of this run was lost: the store " +
                                 store.location().string() + " could not be saved (" +
                                 store.saveError() + ")");
    return code == 0 ? kExitProgressLost : code;
}

// The player's settings reach the engine: the keys they rebound, and the
// volume, which older versions kept in the progress store and which moves
// from there the first time.
void applySettings(Engine& engine, SettingsFile& settings) {
    for (const std::string& problem : settings.problems())
        logLine(LogLevel::warning, "Settings: " + problem);
    engine.setSettings(settings);
    for (const auto& [action, keys] : settings.values.bindings)
        engine.input().bind(action, keys);
    Store& store = engine.store();
    if (!settings.hasVolume() && store.hasKey(keys::Volume)) {
        settings.values.masterVolume = std::clamp(store.getInt(keys::Volume), 0, 100);
        std::string error;
        if (!settings.save(error))
            logLine(LogLevel::warning, "Settings could not be saved: " + error);
    }
    setMasterVolume(float(settings.values.masterVolume) / 100.0f);
}

int runHeadless(const Options& options, Engine& engine, FrameStats* stats) {
    long long frames = 0;
    auto frame = [&]() {
        if (options.frames && frames >= *options.frames) return false;
        if (stats) stats->begin();
        engine.frame(options.frameTime);
        if (stats) stats->end(frames, engine.time().fixedStepsThisFrame, 0);
        ++frames;
        return !engine.quitRequested();
    };
    if (options.scriptPath) {
        ScriptRunner runner(engine, options.frameTime, frame);
        return runner.runFile(*options.scriptPath);
    }
    if (!options.frames && !options.autoplay) {
        logLine(LogLevel::error,
                "A headless run needs --frames N or --script FILE to know when to stop");
        return kExitCannotStart;
    }
    while (frame()) {
    }
    return engine.exitCode();
}

} // namespace

int runGame(const Options& options) {
    SettingsFile defaults;
    return runGame(options, defaults);
}

int runGame(const Options& options, SettingsFile& settings) {
    registerClasses();
    setLogVerbose(options.verbose);
    catchStopSignals();
    if (options.bench) return runBenchTour(options);
    if (options.headless && options.screenshotPath) {
        std::cerr << "furrow: --screenshot needs a window; leave out --headless\n";
        return kExitCannotStart;
    }
    // The window comes first: without a display there is nothing else to set up.
    std::unique_ptr<Window> window;
    if (!options.headless) {
        WindowSettings settings;
        settings.width = options.width;
        settings.height = options.height;
        settings.fullscreen = options.fullscreen;
        settings.vsync = options.vsync;
        settings.hidden = options.screenshotPath.has_value(); // a picture needs no display
        std::string error;
        window = Window::open(settings, error);
        if (!window) {
            std::cerr << "furrow: " << error << " (run with --headless to play without a window)\n";
            return kExitCannotStart;
        }
    }
    std::unique_ptr<Store> store;
    try {
        store = openStore(options);
    } catch (const std::exception& e) {
        std::cerr << "furrow: " << e.what() << "\n";
        return kExitCannotStart;
    }
    std::unique_ptr<FrameStats> stats;
    if (options.statsPath) {
        std::string error;
        stats = FrameStats::open(*options.statsPath, error);
        if (!stats) {
            std::cerr << "furrow: " << error << "\n";
            return kExitCannotStart;
        }
    }
    Content content(findContentDir(options));
    // Made before the engine so that sounds still playing outlive it. Headless
    // runs stay silent and skip making the clips.
    std::optional<AudioSystem> audio;
    if (window) {
        audio.emplace(gameSounds());
        audio->openDevice();
    }
    try {
        std::vector<std::string> list = content.sceneList();
        if (list.empty()) throw LoadError("scenes.json lists no scene");
        Engine engine(
            *store, [&](const std::string& name) { return content.loadScene(name); }, list);
        engine.setContentDir(content.dir());
        applySettings(engine, settings);
        // Input routing first: a press reaches the UI before anything reacts to it.
        UiSystem ui(engine);
        addStoreNotice(engine);
        PhysicsWorld physics(engine);
        Navigation navigation(engine);
        if (audio) engine.addSystem(*audio);
        Autopilot autopilot(engine);
        addAutoplayCommand();
        std::string first = options.scene ? *options.scene : list.front();
        if (options.level) {
            store->setInt(keys::Levelno, *options.level);
            store->setInt(keys::Truck_No, options.vehicle);
            Menu::levelnum = *options.level; // as the level list would have set it
            first = "GamePlay";
        }
        if (options.autoplay) {
            autopilot.setEnabled(true);
            autopilot.setQuitWhenDecided(true);
        }
        engine.loadSceneNow(first);
        const int code = window ? runWindowed(options, engine, *window, stats.get())
                                : runHeadless(options, engine, stats.get());
        if (options.autoplay) std::cout << autopilot.resultLine() << std::endl;
        return settleStore(*store, code);
    } catch (const LoadError& e) {
        logLine(LogLevel::error, std::string("Cannot load the game: ") + e.what());
        return kExitBadContent;
    } catch (const std::exception& e) {
        const std::string place = faultPlace();
        logLine(LogLevel::error,
                "Run-time fault" + (place.empty() ? "" : " in " + place) + ": " + e.what());
        return kExitFault;
    }
}

} // namespace furrow
