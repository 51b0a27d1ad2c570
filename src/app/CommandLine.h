#pragma once
// The furrow command line.

#include "platform/RenderQuality.h"

#include <optional>
#include <string>
#include <vector>

namespace furrow {

struct Settings;

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool verbose = false;             // every log line on the terminal, not only warnings
    double frameTime = 1.0 / 60.0;    // headless frame time in seconds
    std::optional<long long> frames;  // stop after this many frames
    std::optional<std::string> scene; // start here instead of the first scene
    std::optional<std::string> contentDir;
    std::optional<std::string> storePath; // ":memory:" keeps nothing
    std::optional<std::string> scriptPath;
    // The window (ignored headless).
    int width = 1280; // window size before high-DPI scaling
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int maxFps = 60;                           // frame-rate cap of windowed play; 0 = none
    std::optional<std::string> screenshotPath; // PNG of the last frame (--frames N), then exit
    std::optional<RenderQuality> quality;      // over the settings file's
    std::optional<std::string> language;       // over the settings file's and the system's
    bool noAds = false; // --no-ads; parsing it also switches adverts off (platform/Ads.h)
    // Straight into a level: stores "Levelno" and "Truck_No" and starts in "GamePlay".
    std::optional<int> level;             // 1..23
    int vehicle = 0;                      // garage index 0..2
    bool autoplay = false;                // with --level: the autopilot plays it and the run ends
    std::optional<std::string> statsPath; // per-frame figures as CSV
    bool digest = false;                  // print where everything stands when the run ends
    bool bench = false;                   // the fixed benchmark tour, then exit
};

// Parses argv over the given starting values (the player's settings); on a
// bad command line returns nullopt and sets error.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error,
                                        const Options& start = {});

// The options the player's settings give before the command line is read.
Options optionsFromSettings(const Settings& settings);

const char* usageText();

} // namespace furrow
