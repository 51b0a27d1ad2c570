#pragma once
// The diagnostic log: one log for the whole game. Lines go to stderr, to the
// log file once one is opened, and stay in memory so scripts can check them.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

// Writes one line to the diagnostic log.
void logLine(std::string_view text);

// Also appends every later line to this file (created if missing). Each line
// is flushed as it is written, so the file survives a crash. A file that
// cannot be opened is reported in the log and lines go on to the other places.
void openLogFile(const std::filesystem::path& path);

// Stops writing to the log file; later lines go to stderr and memory only.
void closeLogFile();

// Stops echoing to stderr (benchmarks); lines are still kept and filed.
void setLogEcho(bool echo);

// Every line written since the program started, oldest first.
const std::vector<std::string>& logLines();

} // namespace furrow
