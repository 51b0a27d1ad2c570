#include "app/CommandLine.h"
#include "app/Game.h"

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
    if (options->version) {
        std::cout << "furrow " << FURROW_VERSION << "\n";
        return 0;
    }
    return furrow::runGame(*options);
}
