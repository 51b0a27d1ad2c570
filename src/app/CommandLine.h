#pragma once
// The furrow command line.

#include <optional>
#include <string>
#include <vector>

namespace furrow {

struct Options {
    bool help = false;
    bool headless = false;
    double frameTime = 1.0 / 60.0;    // headless frame time in seconds
    std::optional<long long> frames;  // stop after this many frames
    std::optional<std::string> scene; // start here instead of the first scene
    std::optional<std::string> contentDir;
    std::optional<std::string> storePath; // ":memory:" keeps nothing
    std::optional<std::string> scriptPath;
};

// Parses argv; on a bad command line returns nullopt and sets error.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);

const char* usageText();

} // namespace furrow
