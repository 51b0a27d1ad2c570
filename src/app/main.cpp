#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/Settings.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<furrow::Options> options = furrow::parseCommandLine(args, error);
    if (!options) {
        std::cerr << "furrow: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << furrow::usageText();
        return 0;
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
        return 0;
    }
    return furrow::runGame(*options, settings);
}
