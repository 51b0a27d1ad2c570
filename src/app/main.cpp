#include "app/CommandLine.h"
#include "app/ExitCode.h"
#include "app/Game.h"
#include "platform/Settings.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<furrow::Options> options = furrow::parseCommandLine(args, error);
    if (!options) {
        std::cerr << "furrow: " << error << "\n";
        return furrow::kExitCannotStart;
    }
    if (options->help) {
        std::cout << furrow::usageText();
        return furrow::kExitDone;
    }
    // A window of one's own reads the player's settings, and the command line
    // goes over them; headless and scripted runs keep the defaults, so they
    // play the same on every machine.
    furrow::SettingsFile settings;
    if (!options->headless && !options->scriptPath && !options->screenshotPath) {
        settings = furrow::SettingsFile(furrow::defaultSettingsPath());
        options =
            furrow::parseCommandLine(args, error, furrow::optionsFromSettings(settings.values));
    }
    if (options->version) {
        std::cout << "furrow " << FURROW_VERSION << "\n";
        return furrow::kExitDone;
    }
    return furrow::runGame(*options, settings);
}
