/*
 * Turns the program's arguments into an Options value. The parse starts from a copy of the values
 * it is given and walks the arguments once, left to right, each option overwriting its own field,
 * so the last of a repeated option wins. An option that takes a value consumes the argument after
 * it. The first argument that is unknown, lacks its value or is out of range ends the parse with a
 * message and no options. What depends on two options together is checked after the walk.
 */
#include "app/CommandLine.h"

#include "platform/Ads.h"
#include "platform/Parse.h"
#include "platform/Settings.h"
#include "state/LevelCatalogue.h"

#include <cctype>

namespace furrow {

namespace {

// A headless frame time outside these makes scripts' waits meaningless: a
// second of a far shorter frame is billions of frames.
constexpr double kShortestFrame = 0.001;
// The --dt message and the usage text spell out both bounds, so a change here has to be made there
// too.
constexpr double kLongestFrame = 1.0;

// Splits at the first small "x": "1280x720" gives 1280 and 720, while "1280" and "0x720" are
// refused. Each side may be 1 to 16384. w and h are written only once both halves have passed, so
// a refused size leaves the caller's values as they were.
bool parseSize(const std::string& text, int& w, int& h) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const std::optional<int> a = parseInt(std::string_view(text).substr(0, x));
    const std::optional<int> b = parseInt(std::string_view(text).substr(x + 1));
    if (!a || !b || *a < 1 || *b < 1 || *a > 16384 || *b > 16384) return false;
    w = *a;
    h = *b;
    return true;
}

} // namespace

// The ranges and defaults in this text are typed by hand. Nothing ties them to the checks in
// parseCommandLine or the initial values in Options, so a new limit, such as another level, must
// be entered here as well.
const char* usageText() {
    return "Usage: furrow [options]\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "  --headless         run without a window, sound or GL, at a fixed frame time\n"
           "  --verbose          show every log line on the terminal, not only warnings\n"
           "                     and errors\n"
           "  --dt SECONDS       frame time of a headless run, 0.001 to 1 (default 1/60)\n"
           "  --frames N         stop after N frames\n"
           "  --scene NAME       start in that scene instead of the first one\n"
           "  --content DIR      the content folder (default: the one beside the program)\n"
           "  --store PATH       the progress store file (\":memory:\" keeps nothing)\n"
           "  --script FILE      play an automation script (see docs/scripts.md)\n"
           "  --size WxH         window size (default 1280x720)\n"
           "  --fullscreen       start in fullscreen (F11 switches in play)\n"
           "  --no-vsync         do not wait for the display's refresh\n"
           "  --max-fps N        frame-rate cap of windowed play (default 60, 0 = none)\n"
           "  --screenshot FILE  write a frame as a PNG and exit: frame N of --frames, else\n"
           "                     the first one, or the last one of a --script\n"
           "  --quality Q        low, medium, high or auto: shadow detail and edge\n"
           "                     smoothing; auto (the default) is low on a software renderer\n"
           "  --language CODE    the language of the texts, such as en or de (default:\n"
           "                     the settings file's, else the system's)\n"
           "  --no-ads           show no adverts\n"
           "  --level N          start level N (1 to 23) directly\n"
           "  --vehicle V        with --level: drive garage tractor V (0 to 2, default 0)\n"
           "  --autoplay         with --level: the autopilot plays the level, prints the\n"
           "                     outcome and exits (0 won, 1 failed)\n"
           "  --stats FILE       write every frame's figures as CSV: frame, main-thread CPU\n"
           "                     milliseconds, physics steps, draw calls\n"
           "  --digest           when the run ends, print a digest of where every object\n"
           "                     stands: two builds that play alike print the same\n"
           "  --bench            play the benchmark tour (menu, levels 7, 10 and 19 drawn,\n"
           "                     then every level headless), print its table and exit\n";
}

// Covers just the window's fields. The language stays unset although the settings hold one,
// because the game falls back to the settings when the option is empty.
Options optionsFromSettings(const Settings& settings) {
    Options o;
    o.width = settings.width;
    o.height = settings.height;
    o.fullscreen = settings.fullscreen;
    o.vsync = settings.vsync;
    o.maxFps = settings.maxFps;
    return o;
}

// The first entry of args is already read as an option, so the caller must leave out the program's
// name. On success error is not touched.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error,
                                        const Options& start) {
    Options o = start;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current one and moves i onto it, so that the loop does not
        // read it again as an option. Whatever stands there is taken, dashes or not: "--scene
        // --headless" asks for a scene called "--headless".
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        // Help and version set a flag and the parse goes on, so "--help --nonsense" still ends
        // with the unknown option message.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--dt") {
            const std::string* v = value("a number of seconds");
            if (!v) return std::nullopt;
            const std::optional<double> dt = parseNumber(*v);
            // A script's seconds are divided by this time to count frames, so zero must not get
            // through. At 0.001 one second is 1000 frames.
            if (!dt || *dt < kShortestFrame || *dt > kLongestFrame) {
                error = "--dt needs a number of seconds from 0.001 to 1, not " + *v;
                return std::nullopt;
            }
            o.frameTime = *dt;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            if (!v) return std::nullopt;
            const std::optional<long long> n = parseWhole(*v);
            // Zero is accepted: a headless run then ends before it plays a frame.
            if (!n || *n < 0) {
                error = "--frames needs a whole number, not " + *v;
                return std::nullopt;
            }
            o.frames = *n;
        } else if (a == "--scene") {
            const std::string* v = value("a scene name");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--content") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            o.contentDir = *v;
        } else if (a == "--store") {
            const std::string* v = value("a file path");
            if (!v) return std::nullopt;
            o.storePath = *v;
        } else if (a == "--script") {
            const std::string* v = value("a script file");
            if (!v) return std::nullopt;
            o.scriptPath = *v;
        } else if (a == "--size") {
            const std::string* v = value("a size WxH");
            if (!v) return std::nullopt;
            if (!parseSize(*v, o.width, o.height)) {
                error = "--size needs a window size such as 1280x720, not " + *v;
                return std::nullopt;
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--max-fps") {
            const std::string* v = value("a number of frames per second");
            if (!v) return std::nullopt;
            const std::optional<int> n = parseInt(*v);
            if (!n || *n < 0 || *n > 1000) {
                error = "--max-fps needs a whole number from 0 to 1000, not " + *v;
                return std::nullopt;
            }
            o.maxFps = *n;
        } else if (a == "--stats") {
            const std::string* v = value("a CSV file");
            if (!v) return std::nullopt;
            o.statsPath = *v;
        } else if (a == "--digest") {
            o.digest = true;
        } else if (a == "--bench") {
            o.bench = true;
        } else if (a == "--screenshot") {
            const std::string* v = value("a PNG file");
            if (!v) return std::nullopt;
            o.screenshotPath = *v;
        } else if (a == "--quality") {
            const std::string* v = value("low, medium, high or auto");
            if (!v) return std::nullopt;
            // This start value is never stored by itself: an unknown name returns before q reaches
            // the options.
            RenderQuality q = RenderQuality::Automatic;
            if (!renderQualityFromName(*v, q)) {
                error = "--quality needs low, medium, high or auto, not " + *v;
                return std::nullopt;
            }
            o.quality = q;
        } else if (a == "--language") {
            const std::string* v = value("a language code");
            if (!v) return std::nullopt;
            // Only the first character is judged. It must be a letter, which refuses an option
            // swallowed as the value, as in "--language --no-ads". The cast is needed because
            // isalpha is undefined for negative char values.
            if (v->empty() || !std::isalpha(static_cast<unsigned char>(v->front()))) {
                error = "--language needs a language code such as de, not " + *v;
                return std::nullopt;
            }
            o.language = *v;
        } else if (a == "--level" || a == "--vehicle") {
            const bool level = a == "--level";
            const std::string* v = value(level ? "a level number" : "a vehicle index");
            if (!v) return std::nullopt;
            const std::optional<int> n = parseInt(*v);
            // The two options share this branch but not their range: 0 is refused as a level and
            // is the first vehicle.
            if (!n || (level ? *n < 1 || *n > levels::count : *n < 0 || *n > 2)) {
                error = level ? "--level needs a level number from 1 to 23, not " + *v
                              : "--vehicle needs a vehicle index from 0 to 2, not " + *v;
                return std::nullopt;
            }
            if (level)
                o.level = *n;
            else
                o.vehicle = *n;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--no-ads") {
            o.noAds = true;
            // This happens during the parse, not through the returned options, so it has been done
            // even if a later argument is refused.
            setAdsEnabled(false);
        } else {
            // Words without dashes end here too, as the program takes no free-standing arguments.
            error = "unknown option " + a + " (see --help)";
            return std::nullopt;
        }
    }
    // Checked after the loop so that --autoplay may stand before or after --level.
    if (o.autoplay && !o.level) {
        error = "--autoplay needs --level N";
        return std::nullopt;
    }
    return o;
}

} // namespace furrow
