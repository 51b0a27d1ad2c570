#pragma once
// The game in its window: events in, one engine frame, the picture out, at
// the measured frame time (or the fixed one for scripts and screenshots).

#include "app/CommandLine.h"

namespace furrow {

class Engine;
class Window;

// Runs until the game quits, the window closes, the frames run out or the
// script ends; returns the exit code. The engine's scene is already loaded.
int runWindowed(const Options& options, Engine& engine, Window& window);

} // namespace furrow
