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
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Scene.h"
#include "platform/Settings.h"
#include "platform/StopSignal.h"
#include "platform/audio/AudioControl.h"
#include "platform/audio/AudioSystem.h"
#include "platform/host/Host.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdl/Paths.h"
#include "platform/sdl/Window.h"
#include "platform/ui/StoreNotice.h"
#include "platform/ui/UiSystem.h"
#include "state/StoreKeys.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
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
    for (auto& entry : settings.values.bindings) {
        const std::string& action = entry.first;
        std::vector<std::string>& keys = entry.second;
        std::erase_if(keys, [&](const std::string& key) {
            if (Input::isKeyName(key)) return false;
            logLine(LogLevel::warning, "Settings: bindings." + action + " names no key \"" + key +
                                           "\"; it is left out");
            return true;
        });
        engine.input().bind(action, keys);
    }
    Store& store = engine.store();
    if (!settings.hasVolume() && store.hasKey(keys::Volume)) {
        settings.values.masterVolume = std::clamp(store.getInt(keys::Volume), 0, 100);
        std::string error;
        if (!settings.save(error))
            logLine(LogLevel::warning, "Settings could not be saved: " + error);
    }
    setMasterVolume(float(settings.values.masterVolume) / 100.0f);
    setEffectsVolume(float(settings.values.effectsVolume) / 100.0f);
}

// Every object's world position and rotation, bit for bit, in hierarchy
// order, folded into 16 hex digits (FNV-1a): the desktop and the browser
// builds must print the same after the same run.
std::string placementDigest(Scene& scene) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i)
            hash = (hash ^ ((bits >> (8 * i)) & 0xffu)) * 0x100000001b3ull;
    };
    for (Object* root : scene.roots())
        forEachInTree(*root, [&](Object& o) {
            const Vec3 p = o.position();
            const Quat q = o.rotation();
            for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
                add(v);
        });
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// One game: window, store, content, sound, the engine with its systems, and
// the loop's own state, kept together so that a loop that returns to the
// browser between frames finds it all again.
class GameSession {
  public:
    // Keeps copies of both: in the browser the frames go on after the
    // caller's own have gone.
    GameSession(const Options& options, const SettingsFile& settings)
        : options_(options), settings_(settings) {}

    // Sets everything up as the options say; 0, or the code to exit with.
    int start();
    // One frame of play; false once the game is over.
    bool frame();
    // Plays the options' script, or the frames, to the end.
    int run();
    // The run's exit code, the store settled and the autopilot's result told.
    int finish(int code);
    int playedCode() const { return windowed_ ? windowed_->exitCode() : engine_->exitCode(); }
    // What a script's condition finds in the game as it stands: "" when it holds.
    std::string check(const std::string& condition);
    bool hasWindow() const { return window_ != nullptr; }

  private:
    const Options options_;
    SettingsFile settings_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<FrameStats> stats_;
    std::unique_ptr<Content> content_;
    // Made before the engine so that sounds still playing outlive it.
    std::optional<AudioSystem> audio_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Navigation> navigation_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<WindowedGame> windowed_;
    long long frames_ = 0;
};

int GameSession::start() {
    // The window comes first: without a display there is nothing else to set up.
    if (!options_.headless) {
        WindowSettings settings;
        settings.width = options_.width;
        settings.height = options_.height;
        settings.fullscreen = options_.fullscreen;
        settings.vsync = options_.vsync;
        settings.hidden = options_.screenshotPath.has_value(); // a picture needs no display
        std::string error;
        window_ = Window::open(settings, error);
        if (!window_) {
            std::cerr << "furrow: " << error << " (run with --headless to play without a window)\n";
            return kExitCannotStart;
        }
    }
    try {
        store_ = openStore(options_);
    } catch (const std::exception& e) {
        std::cerr << "furrow: " << e.what() << "\n";
        return kExitCannotStart;
    }
    if (options_.statsPath) {
        std::string error;
        stats_ = FrameStats::open(*options_.statsPath, error);
        if (!stats_) {
            std::cerr << "furrow: " << error << "\n";
            return kExitCannotStart;
        }
    }
    content_ = std::make_unique<Content>(findContentDir(options_));
    // Headless runs stay silent and skip making the clips. The clips are
    // made and the device opens once the first frame is shown, unless that
    // frame plays a sound.
    if (window_) audio_.emplace(&synthesiseGameSounds);
    std::vector<std::string> list = content_->sceneList();
    if (list.empty()) throw LoadError("scenes.json lists no scene");
    engine_ = std::make_unique<Engine>(
        *store_,
        [this](const std::string& name) { return content_->loadScene(name, storePicker(*store_)); },
        list);
    engine_->setContentDir(content_->dir());
    applySettings(*engine_, settings_);
    useLanguage(content_->dir(), options_.language.value_or(settings_.values.language));
    // Input routing first: a press reaches the UI before anything reacts to it.
    ui_ = std::make_unique<UiSystem>(*engine_);
    addStoreNotice(*engine_);
    physics_ = std::make_unique<PhysicsWorld>(*engine_);
    navigation_ = std::make_unique<Navigation>(*engine_);
    if (audio_) engine_->addSystem(*audio_);
    autopilot_ = std::make_unique<Autopilot>(*engine_);
    addAutoplayCommand();
    std::string first = options_.scene ? *options_.scene : list.front();
    if (options_.level) {
        store_->setInt(keys::Levelno, *options_.level);
        store_->setInt(keys::Truck_No, options_.vehicle);
        Menu::levelnum = *options_.level; // as the level list would have set it
        first = "GamePlay";
    }
    if (options_.autoplay) {
        autopilot_->setEnabled(true);
        // A browser tab cannot close itself: there the level stays on its panel.
        autopilot_->setQuitWhenDecided(!window_ || host::canQuit());
    }
    engine_->loadSceneNow(first);
    if (window_) {
        try {
            windowed_ = std::make_unique<WindowedGame>(options_, *engine_, *window_, stats_.get());
        } catch (const std::exception& e) {
            std::cerr << "furrow: cannot draw: " << e.what() << "\n";
            return kExitCannotStart;
        }
    }
    return 0;
}

bool GameSession::frame() {
    if (windowed_) return windowed_->frame();
    if (options_.frames && frames_ >= *options_.frames) return false;
    if (stats_) stats_->begin();
    engine_->frame(options_.frameTime);
    ++frames_;
    if (stats_) stats_->end(frames_, engine_->time().fixedStepsThisFrame, 0);
    return !engine_->quitRequested();
}

int GameSession::run() {
    if (options_.scriptPath) {
        if (windowed_) return windowed_->runScript();
        ScriptRunner runner(*engine_, options_.frameTime, [this] { return frame(); });
        return runner.runFile(*options_.scriptPath);
    }
    if (!windowed_ && !options_.frames && !options_.autoplay) {
        logLine(LogLevel::error,
                "A headless run needs --frames N or --script FILE to know when to stop");
        return kExitCannotStart;
    }
    while (frame()) {
    }
    return playedCode();
}

std::string GameSession::check(const std::string& condition) {
    ScriptRunner runner(*engine_, options_.frameTime, [] { return false; });
    const ScriptLine line(condition);
    bool holds = false;
    const std::optional<std::string> found = runner.check(line, 0, line.size(), holds);
    return holds ? "" : found.value_or("condition does not hold");
}

int GameSession::finish(int code) {
    if (options_.autoplay) std::cout << autopilot_->resultLine() << std::endl;
    if (options_.digest) std::cout << "digest " << placementDigest(engine_->scene()) << std::endl;
    return settleStore(*store_, code);
}

} // namespace

int runGame(const Options& options) {
    SettingsFile defaults;
    return runGame(options, defaults);
}

int runGame(const Options& options, const SettingsFile& settings) {
    registerClasses();
    setLogVerbose(options.verbose);
    catchStopSignals();
    if (options.bench) return runBenchTour(options);
    if (options.headless && options.screenshotPath) {
        std::cerr << "furrow: --screenshot needs a window; leave out --headless\n";
        return kExitCannotStart;
    }
    // Shared with the browser's frames, which may outlive this call.
    auto session = std::make_shared<GameSession>(options, settings);
    try {
        if (const int code = session->start()) return code;
        // Played frame by frame as the platform paces them: a window's play
        // without a script, the one kind the browser shows.
        if (session->hasWindow() && !options.scriptPath) {
            host::answerChecks(
                [session](const std::string& condition) { return session->check(condition); });
            return host::runFrames([session] { return session->frame(); },
                                   [session] { return session->finish(session->playedCode()); });
        }
        return session->finish(session->run());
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
