#include "app/Game.h"

#include "app/Classes.h"
#include "app/Script.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <iostream>

namespace furrow {

std::filesystem::path findContentDir(const Options& options) {
    if (options.contentDir) return *options.contentDir;
    std::filesystem::path installed = FURROW_INSTALLED_CONTENT;
    std::error_code ec;
    if (std::filesystem::exists(installed / "scenes.json", ec)) return installed;
    return FURROW_SOURCE_CONTENT;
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

int runHeadless(const Options& options, Engine& engine) {
    long long frames = 0;
    auto frame = [&]() {
        if (options.frames && frames >= *options.frames) return false;
        engine.frame(options.frameTime);
        ++frames;
        return !engine.quitRequested();
    };
    if (options.scriptPath) {
        ScriptRunner runner(engine, options.frameTime, frame);
        return runner.runFile(*options.scriptPath);
    }
    if (!options.frames) {
        logLine("A headless run needs --frames N or --script FILE to know when to stop");
        return 2;
    }
    while (frame()) {
    }
    return engine.exitCode();
}

} // namespace

int runGame(const Options& options) {
    registerClasses();
    if (!options.headless) {
        std::cerr << "furrow: this build has no window yet; run with --headless\n";
        return 2;
    }
    std::unique_ptr<Store> store;
    try {
        store = openStore(options);
    } catch (const std::exception& e) {
        std::cerr << "furrow: " << e.what() << "\n";
        return 2;
    }
    Content content(findContentDir(options));
    try {
        std::vector<std::string> list = content.sceneList();
        if (list.empty()) throw LoadError("scenes.json lists no scene");
        Engine engine(
            *store, [&](const std::string& name) { return content.loadScene(name); }, list);
        engine.loadSceneNow(options.scene ? *options.scene : list.front());
        return runHeadless(options, engine);
    } catch (const LoadError& e) {
        logLine(std::string("Cannot load the game: ") + e.what());
        return 3;
    }
}

} // namespace furrow
