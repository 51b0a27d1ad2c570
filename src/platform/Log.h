#pragma once
// The diagnostic log: one log for the whole game. Every line goes to the log
// file once one is opened, and to each live capture (a script checks them);
// the terminal shows warnings and errors, or every line in a verbose run. Control characters never
// reach any of them raw: they are written escaped.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

// How much a line matters, most first.
enum class LogLevel { error, warning, info, debug };

// Writes one line to the diagnostic log.
void logLine(LogLevel level, std::string_view text);

// Also appends every later line to this file, created with mode 0600 if
// missing and never inherited by a program the game starts. Each line is
// written through at once, so the file survives a crash. A file that cannot
// be opened is reported in the log and lines go on to the other places.
void openLogFile(const std::filesystem::path& path);

// Stops writing to the log file; later lines go to the terminal and memory only.
void closeLogFile();

// Stops echoing to the terminal altogether (benchmarks); lines are still
// kept and filed.
void setLogEcho(bool echo);

// Echoes every level to the terminal, not only warnings and errors.
void setLogVerbose(bool verbose);

// Keeps the lines written while it lives, oldest first, as written (escaped,
// without the level): a script holds one for its checks. The log itself
// keeps no lines, so a long run without a script holds none in memory.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }

  private:
    friend void logLine(LogLevel level, std::string_view text);
    std::vector<std::string> lines_;
};

} // namespace furrow
