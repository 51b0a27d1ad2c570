/*
 * Turns a logged text into one escaped line and delivers it to up to three places: the live
 * captures, the terminal and the log file. All of them hang on one shared state, which the
 * setters, the file functions and the captures' constructor and destructor change and logLine
 * reads on each call. Escaping happens once, before delivery, so that no destination gets the raw
 * bytes.
 */
#include "platform/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace furrow {

namespace {

struct LogState {
    std::vector<LogCapture*> captures;
    int file = -1;
    bool echo = true;
    bool verbose = false;
};

// Never destroyed: objects torn down at exit may still log on their way out.
LogState& state() {
    static LogState& s = *new LogState;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::error:
        return "error";
    case LogLevel::warning:
        return "warning";
    case LogLevel::info:
        return "info";
    case LogLevel::debug:
        break;
    }
    return "debug";
}

// The length of the well-formed UTF-8 sequence at text[i] whose code point is
// no control character; 0 when the byte there must be escaped.
std::size_t printableLength(std::string_view text, std::size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // Newlines count as controls, so a text with line breaks still makes one line, with \x0a in
    // their place.
    if (lead < 0x80) return lead >= 0x20 && lead != 0x7f ? 1 : 0;
    std::size_t length = lead > 0xf4    ? 0
                         : lead >= 0xf0 ? 4
                         : lead >= 0xe0 ? 3
                         : lead >= 0xc0 ? 2
                                        : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // The mask keeps the lead byte's payload: 0x1f for two bytes, 0x0f for three, 0x07 for four.
    // The pair 0xc3 0xa9 thus gives 3 * 64 + 0x29 = 0xe9.
    char32_t code = lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xc0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3f);
    }
    // Indexed by length, the smallest code point that needs that many bytes: 0xc0 0xaf decodes to
    // 0x2f, below 0x80, so it is overlong and gets escaped.
    static constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed =
        code >= shortest[length] && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    return wellFormed && code >= 0xa0 ? length : 0; // 0x80..0x9f are controls too
}

// The line as a terminal may show it: control characters and stray bytes as \xHH.
std::string escaped(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t n = printableLength(text, i)) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        // Only one byte is escaped before the scan resumes, so a valid character right after a bad
        // byte survives.
        const unsigned char c = static_cast<unsigned char>(text[i++]);
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// write may take only part of the text, so the rest is offered again; an interrupted call is
// retried, and any other failure drops what remains.
void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

void logLine(LogLevel level, std::string_view text) {
    LogState& s = state();
    const std::string line = escaped(text);
    for (LogCapture* capture : s.captures)
        capture->lines_.push_back(line);
    const std::string tagged = std::string(levelName(level)) + ": " + line + "\n";
    // Levels compare by their order in the enum, where error is lowest; a disabled echo outweighs
    // verbose.
    if (s.echo && (s.verbose || level <= LogLevel::warning)) {
        std::fwrite(tagged.data(), 1, tagged.size(), stderr);
        std::fflush(stderr);
    }
    if (s.file >= 0) writeAll(s.file, tagged);
}

void openLogFile(const std::filesystem::path& path) {
    // Closed first, so if the new file cannot be opened, the warning below does not land in the
    // old one.
    closeLogFile();
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        logLine(LogLevel::warning,
                "could not open the log file " + path.string() + ": " + std::strerror(errno));
        return;
    }
    // A log an older version left readable to others is closed to them now.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    state().file = fd;
}

void closeLogFile() {
    LogState& s = state();
    if (s.file >= 0) ::close(s.file);
    // Back to -1, so that a second close does nothing instead of closing a descriptor number since
    // reused.
    s.file = -1;
}

void setLogEcho(bool echo) {
    state().echo = echo;
}

void setLogVerbose(bool verbose) {
    state().verbose = verbose;
}

LogCapture::LogCapture() {
    state().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::erase(state().captures, this);
}

} // namespace furrow
