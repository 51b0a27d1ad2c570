#pragma once
// The game in its window: events in, one engine frame, the picture out, at
// the measured frame time (or the fixed one for scripts and screenshots).

#include "app/CommandLine.h"
#include "platform/Math.h"
#include "platform/Settings.h"

#include <chrono>
#include <memory>
#include <optional>

namespace furrow {

class Engine;
class EventPump;
class FrameStats;
class Renderer;
class Toast;
class Window;
struct WindowRequests;

class WindowedGame {
  public:
    // Draws into the window; throws when the renderer cannot be made. The
    // engine's scene is already loaded. stats, when given, gets a row for
    // every frame.
    WindowedGame(const Options& options, Engine& engine, Window& window,
                 FrameStats* stats = nullptr);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // One frame; false once the game quits, the window closes or the frames run out.
    bool frame();
    // Plays the options' script to its end; returns its exit code.
    int runScript();
    // The code of a run that played its frames.
    int exitCode() const;

  private:
    using Clock = std::chrono::steady_clock;

    void makeRenderer(RenderQuality quality);
    // The window and the drawing take what the settings screen changed.
    void followSettings(const WindowRequests& requests);

    const Options& options_;
    Engine& engine_;
    Window& window_;
    FrameStats* stats_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<EventPump> pump_;
    Toast* toast_ = nullptr;
    // The settings as the window and the drawing last took them.
    Settings followed_;
    int maxFps_;
    Vec2 asked_; // the window size the game last asked for, in screen units
    // Scripts and screenshots replay exactly: the fixed frame time, no pacing.
    const bool fixedFrames_;
    // A screenshot alone shows the first frame; after a script, its last one.
    const std::optional<long long> frameLimit_;
    long long frames_ = 0;
    bool screenshotFailed_ = false;
    bool shotTaken_ = false;
    bool shootNow_ = false;
    Clock::time_point last_;
};

// Store key of the setting "keep playing when the window loses focus" (1);
// missing or 0, leaving the window pauses a level as its pause button does.
inline constexpr const char* kKeepRunningUnfocusedKey = "Setting.KeepRunningUnfocused";

// What the game does when the window gains or loses the focus.
void focusChanged(Engine& engine, bool focused);

} // namespace furrow
