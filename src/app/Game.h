#pragma once
// The application: content, store, log and engine set up from the command
// line, and the game loop around them.

#include "app/CommandLine.h"

#include <filesystem>

namespace furrow {

class SettingsFile;

// The content folder: --content, else the one beside the binary.
std::filesystem::path findContentDir(const Options& options);

// Runs the game as the options say; returns the process exit code.
int runGame(const Options& options);
// The same with the player's settings: the game plays with a copy of them,
// which it may change and save to their file.
int runGame(const Options& options, const SettingsFile& settings);

} // namespace furrow
