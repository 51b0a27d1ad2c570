#include "app/WindowedGame.h"

#include "app/ExitCode.h"
#include "app/FrameStats.h"
#include "app/Script.h"
#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/sdl/Events.h"
#include "platform/sdl/Window.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UiDraw.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>

namespace furrow {

namespace {

using Clock = std::chrono::steady_clock;

// The game never reads the clock: a long stall (a dragged window, a
// debugger) counts as a tenth of a second at most.
constexpr double kLongestFrame = 0.1;

bool save(const Picture& picture, const std::string& file) {
    std::string error;
    if (writePng(file, picture, error)) return true;
    logLine(LogLevel::error, "Screenshot failed: " + error);
    return false;
}

// F12: the picture goes to the screenshot folder, and the player is told where.
void saveScreenshot(const Picture& picture, Toast& toast) {
    const std::filesystem::path dir = screenshotDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / screenshotFileName(std::time(nullptr));
    if (save(picture, file.string())) {
        logLine(LogLevel::info, "Screenshot saved: " + file.string());
        toast.show("Screenshot saved to " + file.string());
    } else {
        toast.show("The screenshot could not be saved in " + dir.string());
    }
}

} // namespace

void focusChanged(Engine& engine, bool focused) {
    if (focused || engine.store().getInt(kKeepRunningUnfocusedKey) == 1) return;
    if (GameManager* level = GameManager::instance.get()) level->GameManger_Function("Pause");
}

int runWindowed(const Options& options, Engine& engine, Window& window, FrameStats* stats) {
    std::unique_ptr<Renderer> renderer;
    try {
        const Settings& chosen = engine.settings().values;
        RenderSettings drawing;
        drawing.smoothEdges = chosen.smoothEdges;
        drawing.shadowMapSize = chosen.shadowMapSize;
        renderer = std::make_unique<Renderer>(engine, window.pixelSize(), drawing);
    } catch (const std::exception& e) {
        std::cerr << "furrow: cannot draw: " << e.what() << "\n";
        return kExitCannotStart;
    }
    renderer->setUiSource(collectUiDrawList);
    EventPump pump(window, engine.input());
    Toast& toast = addToast(engine);
    window.onFocusChanged = [&](bool focused) { focusChanged(engine, focused); };

    // Scripts and screenshots replay exactly: the fixed frame time, no pacing.
    const bool fixedFrames = options.scriptPath || options.screenshotPath;
    // A screenshot alone shows the first frame; after a script, its last one.
    const std::optional<long long> frameLimit =
        options.screenshotPath && !options.frames && !options.scriptPath
            ? std::optional<long long>(1)
            : options.frames;
    long long frames = 0;
    bool screenshotFailed = false;
    bool shotTaken = false;
    bool shootNow = false;
    Clock::time_point last = Clock::now();

    auto frame = [&]() {
        if (frameLimit && frames >= *frameLimit) return false;
        const Clock::time_point start = Clock::now();
        if (stats) stats->begin();
        const double measured = std::chrono::duration<double>(start - last).count();
        last = start;

        WindowRequests requests = pump.poll();
        if (requests.quit) {
            engine.quit(0);
            return false;
        }
        if (requests.toggleFullscreen) window.toggleFullscreen();
        if (requests.toggleOverlay) renderer->setOverlay(!renderer->overlay());
        const bool finalShot =
            options.screenshotPath && (shootNow || (frameLimit && frames + 1 == *frameLimit));
        if (requests.screenshot || finalShot) renderer->requestCapture();
        renderer->setTargetSize(window.pixelSize());

        const double dt = fixedFrames   ? options.frameTime
                          : frames == 0 ? 1.0 / 60.0
                                        : std::clamp(measured, 0.0, kLongestFrame);
        engine.frame(dt);
        ++frames;

        if (std::optional<Picture> picture = renderer->takeCapture()) {
            if (finalShot) {
                screenshotFailed = !save(*picture, *options.screenshotPath);
                shotTaken = true;
            } else {
                saveScreenshot(*picture, toast);
            }
        }
        window.present();
        if (stats)
            stats->end(frames, engine.time().fixedStepsThisFrame, renderer->stats().drawCalls);

        if (!fixedFrames && options.maxFps > 0) {
            const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / options.maxFps));
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
            if (left.count() > 0) SDL_Delay(Uint32(left.count()));
        }
        return !engine.quitRequested();
    };

    if (options.scriptPath) {
        ScriptRunner runner(engine, options.frameTime, frame);
        const int code = runner.runFile(*options.scriptPath);
        if (options.screenshotPath && !shotTaken) {
            shootNow = true;
            frame();
        }
        return screenshotFailed ? kExitCannotStart : code;
    }
    while (frame()) {
    }
    if (screenshotFailed) return kExitCannotStart;
    return engine.exitCode();
}

} // namespace furrow
