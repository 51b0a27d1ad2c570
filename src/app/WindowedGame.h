#pragma once
// The game in its window: events in, one engine frame, the picture out, at
// the measured frame time (or the fixed one for scripts and screenshots).

#include "app/CommandLine.h"

namespace furrow {

class Engine;
class FrameStats;
class Window;

// Runs until the game quits, the window closes, the frames run out or the
// script ends; returns the exit code. The engine's scene is already loaded.
// stats, when given, gets a row for every frame.
int runWindowed(const Options& options, Engine& engine, Window& window,
                FrameStats* stats = nullptr);

// Store key of the setting "keep playing when the window loses focus" (1);
// missing or 0, leaving the window pauses a level as its pause button does.
inline constexpr const char* kKeepRunningUnfocusedKey = "Setting.KeepRunningUnfocused";

// What the game does when the window gains or loses the focus.
void focusChanged(Engine& engine, bool focused);

} // namespace furrow
