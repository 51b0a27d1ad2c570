#include "platform/Log.h"

#include <cstdio>
#include <fstream>

namespace furrow {

namespace {

struct LogState {
    std::vector<std::string> lines;
    std::ofstream file;
    bool echo = true;
};

// Never destroyed: objects torn down at exit may still log on their way out.
LogState& state() {
    static LogState& s = *new LogState;
    return s;
}

} // namespace

void logLine(std::string_view text) {
    LogState& s = state();
    s.lines.emplace_back(text);
    if (s.echo) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    if (s.file.is_open()) {
        s.file << text << '\n';
        s.file.flush();
    }
}

void openLogFile(const std::filesystem::path& path) {
    LogState& s = state();
    s.file.close();
    s.file.clear();
    s.file.open(path, std::ios::out | std::ios::app);
    if (!s.file.is_open()) logLine("could not open the log file " + path.string());
}

void closeLogFile() {
    LogState& s = state();
    s.file.close();
    s.file.clear();
}

void setLogEcho(bool echo) {
    state().echo = echo;
}

const std::vector<std::string>& logLines() {
    return state().lines;
}

} // namespace furrow
