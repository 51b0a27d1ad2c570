/*
 * Runs the windowed game one frame at a time: window requests and input are polled, changed
 * settings reach the window and the renderer, the engine advances, a requested picture is taken,
 * and the result is presented. Play is driven by measured time, a script or screenshot run by a
 * fixed step. followed_ remembers the settings last applied, so each frame acts only on
 * differences. A change to a drawing setting replaces the renderer as a whole.
 */
#include "app/WindowedGame.h"

#include "app/ExitCode.h"
#include "app/FrameStats.h"
#include "app/Script.h"
#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/UserDirs.h"
#include "platform/audio/AudioSystem.h"
#include "platform/host/Host.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/sdl/Events.h"
#include "platform/sdl/Window.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UiDraw.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>

namespace furrow {

namespace {

// The game never reads the clock: a long stall (a dragged window, a
// debugger) counts as a tenth of a second at most.
constexpr double kLongestFrame = 0.1;

// Shared by the player's screenshots and the run's final one. It only logs a failure; the caller
// decides whether that becomes a toast or an exit code.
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
    // The error_code form does not throw for a file system error. A folder that could not be made
    // shows up as a failed write below, and the player is told then.
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / screenshotFileName(std::time(nullptr));
    if (save(picture, file.string())) {
        logLine(LogLevel::info, "Screenshot saved: " + file.string());
        toast.show(phrase("Screenshot saved to {}"), {file.string()});
    } else {
        toast.show(phrase("The screenshot could not be saved in {}"), {dir.string()});
    }
}

} // namespace

void focusChanged(Engine& engine, bool focused) {
    // Gaining focus does nothing, so a level paused by leaving the window stays paused until the
    // player resumes it. Outside a level there is no instance, and losing focus has no effect.
    if (focused || engine.store().getInt(kKeepRunningUnfocusedKey) == 1) return;
    if (GameManager* level = GameManager::instance.get()) level->GameManger_Function("Pause");
}

// A screenshot with neither a script nor a frame count gets a limit of 1. With a script the limit
// stays whatever the options say, usually none, and runScript() takes the picture afterwards.
WindowedGame::WindowedGame(const Options& options, Engine& engine, Window& window,
                           FrameStats* stats)
    : options_(options), engine_(engine), window_(window), stats_(stats),
      fixedFrames_(options.scriptPath || options.screenshotPath),
      frameLimit_(options.screenshotPath && !options.frames && !options.scriptPath
                      ? std::optional<long long>(1)
                      : options.frames) {
    // Shader programs linked by an earlier run load from the user's cache.
    if (const std::filesystem::path cache = cacheHome(); !cache.empty())
        gl::setProgramCacheDir(cache / "furrow" / "shaders");
    // Must come before makeRenderer(), which reads shadows and edge smoothing from followed_. The
    // quality option is passed separately and not stored here, so it holds until a drawing setting
    // changes.
    followed_ = engine.settings().values;
    maxFps_ = options.maxFps;
    asked_ = Vec2(float(options.width), float(options.height));
    makeRenderer(options.quality.value_or(followed_.quality));
    pump_ = std::make_unique<EventPump>(window, engine.input());
    toast_ = &addToast(engine);
    // The callback captures the engine, not this object. The destructor removes it, as the window
    // is only borrowed and may outlive the game.
    window.onFocusChanged = [&engine](bool focused) { focusChanged(engine, focused); };
    last_ = Clock::now();
}

WindowedGame::~WindowedGame() {
    window_.onFocusChanged = nullptr;
}

void WindowedGame::makeRenderer(RenderQuality quality) {
    // Read before the old renderer goes, so a rebuild keeps the overlay as it was. On the first
    // call there is no renderer and the overlay starts hidden.
    const bool overlay = renderer_ && renderer_->overlay();
    renderer_.reset(); // one renderer draws at a time
    RenderSettings drawing;
    drawing.smoothEdges = followed_.smoothEdges;
    drawing.shadows = followed_.shadows;
    drawing.shadowMapSize = followed_.shadowMapSize;
    drawing.quality = quality;
    renderer_ = std::make_unique<Renderer>(engine_, window_.pixelSize(), drawing);
    renderer_->setUiSource(collectUiDrawList);
    renderer_->setOverlay(overlay);
}

// Window requests are first written into the settings and saved; then the settings are compared
// with followed_ and the differences applied. This way the shortcut, a hand resize and the
// settings screen share one path.
void WindowedGame::followSettings(const WindowRequests& requests) {
    SettingsFile& file = engine_.settings();
    Settings& wanted = file.values;
    bool changed = false;
    if (requests.toggleFullscreen) {
        // Toggles from what the window shows now, not from the stored setting, as the two can
        // differ.
        wanted.fullscreen = !window_.fullscreen();
        changed = true;
    }
    // A window sized by hand keeps that size next time; a size the game
    // asked for (the command line's, or the screen's) is not the player's doing.
    if (requests.resized && host::choosesWindow() && !window_.fullscreen() && !wanted.fullscreen) {
        const Vec2 size = window_.size();
        // The new size goes into the settings, followed_ and asked_ together. A window dragged
        // from 1280x720 to 1000x600 is saved as 1000x600, and the size comparison further down
        // finds no difference, so the window is not resized again.
        if (size != asked_ && (int(size.x) != wanted.width || int(size.y) != wanted.height)) {
            wanted.width = followed_.width = int(size.x);
            wanted.height = followed_.height = int(size.y);
            asked_ = size;
            changed = true;
        }
    }
    if (changed) {
        std::string error;
        // A failed save is only a warning: the new values still apply for this run.
        if (!file.save(error)) logLine(LogLevel::warning, "Settings could not be saved: " + error);
    }
    // The toggle is tested separately because the settings can match while the window does not. If
    // the setting says fullscreen but the window is not, toggling leaves wanted equal to
    // followed_, yet the window still has to change.
    if (wanted == followed_ && !requests.toggleFullscreen) return;
    if (wanted.fullscreen != followed_.fullscreen || requests.toggleFullscreen)
        window_.setFullscreen(wanted.fullscreen);
    if (wanted.width != followed_.width || wanted.height != followed_.height) {
        // Noted before the resize, so that the window's own report of this size is not mistaken
        // for the player's doing.
        asked_ = Vec2(float(wanted.width), float(wanted.height));
        window_.setSize(wanted.width, wanted.height);
    }
    if (wanted.vsync != followed_.vsync) window_.setVsync(wanted.vsync);
    if (wanted.maxFps != followed_.maxFps) maxFps_ = wanted.maxFps;
    // The renderer takes these four values when it is made, so changing one means making a new
    // one. followed_ is updated first because makeRenderer() reads it.
    const bool redraw = wanted.quality != followed_.quality ||
                        wanted.shadows != followed_.shadows ||
                        wanted.shadowMapSize != followed_.shadowMapSize ||
                        wanted.smoothEdges != followed_.smoothEdges;
    followed_ = wanted;
    if (redraw) makeRenderer(wanted.quality);
}

bool WindowedGame::frame() {
    if (frameLimit_ && frames_ >= *frameLimit_) return false;
    const Clock::time_point start = Clock::now();
    if (stats_) stats_->begin();
    const double measured = std::chrono::duration<double>(start - last_).count();
    last_ = start;

    WindowRequests requests = pump_->poll();
    if (requests.quit) {
        engine_.quit(0);
        return false;
    }
    followSettings(requests);
    if (requests.toggleOverlay) renderer_->setOverlay(!renderer_->overlay());
    // frames_ counts finished frames, so with a limit of 10 the picture is taken when frames_ is
    // 9. shootNow_ asks for it regardless of the limit.
    const bool finalShot =
        options_.screenshotPath && (shootNow_ || (frameLimit_ && frames_ + 1 == *frameLimit_));
    // The capture is requested before the engine draws and collected after it, ahead of present().
    // If the player asks on the final frame, the single picture goes to the options' file.
    if (requests.screenshot || finalShot) renderer_->requestCapture();
    renderer_->setTargetSize(window_.pixelSize());

    // The first measured frame has no predecessor to time, so it counts as a sixtieth of a second.
    // Later ones are clamped: a stall of 3 seconds advances the game by 0.1.
    const double dt = fixedFrames_   ? options_.frameTime
                      : frames_ == 0 ? 1.0 / 60.0
                                     : std::clamp(measured, 0.0, kLongestFrame);
    engine_.frame(dt);
    ++frames_;

    if (std::optional<Picture> picture = renderer_->takeCapture()) {
        if (finalShot) {
            screenshotFailed_ = !save(*picture, *options_.screenshotPath);
            shotTaken_ = true;
        } else {
            saveScreenshot(*picture, *toast_);
        }
    }
    window_.present();
    if (frames_ == 1) {
        logLine(LogLevel::info, "First frame (" + engine_.scene().name() + ") shown " +
                                    std::to_string(int(std::lround(1e3 * secondsSinceLaunch()))) +
                                    " ms after launch");
        // Making the clips and finding the sound device can take a tenth of a
        // second; the mixer keeps what the first frame started until it plays.
        if (AudioSystem* audio = currentAudio()) audio->openDevice();
    }
    if (stats_)
        stats_->end(frames_, engine_.time().fixedStepsThisFrame, renderer_->stats().drawCalls);

    // The browser paces frames itself and a wait there would stall the page.
    if (!fixedFrames_ && maxFps_ > 0 && host::mayWaitBetweenFrames()) {
        // The wait is counted from the start of the frame, so work already done shortens it. At 60
        // frames a second a frame has 16.67 ms; after 6 ms of work 10.67 are left, cut to a 10 ms
        // delay. A late frame gives zero or less and must skip the delay, as a negative value
        // would turn into a huge unsigned one.
        const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(1.0 / maxFps_));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
        if (left.count() > 0) SDL_Delay(Uint32(left.count()));
    }
    return !engine_.quitRequested();
}

int WindowedGame::runScript() {
    ScriptRunner runner(engine_, options_.frameTime, [this] { return frame(); });
    const int code = runner.runFile(*options_.scriptPath);
    // The script ended without the picture being taken, so one more frame is run with shootNow_
    // set to take it.
    if (options_.screenshotPath && !shotTaken_) {
        shootNow_ = true;
        frame();
    }
    // A picture that could not be written outranks the script's own result.
    return screenshotFailed_ ? 2 : code;
}

int WindowedGame::exitCode() const {
    return screenshotFailed_ ? kExitCannotStart : engine_.exitCode();
}

} // namespace furrow
