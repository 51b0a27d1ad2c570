#pragma once
// The application: content, store, log and engine set up from the command
// line, and the game loop around them.

#include "app/CommandLine.h"

#include <filesystem>

namespace furrow {

// The content folder: --content, else the installed one, else the repository's.
std::filesystem::path findContentDir(const Options& options);

// Runs the game as the options say; returns the process exit code.
int runGame(const Options& options);

} // namespace furrow
